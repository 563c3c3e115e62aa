/*
 * Starts the catalogue, finds the named entry and insists that it is a feed entry before anything
 * is transferred. Transfer gives a Result, but Download judges by the progress that the entry
 * reports afterwards, since a start that leaves nothing running also counts as a success. Standard
 * output gets the path alone; the bar goes to standard error.
 */
#include "host/src/catalogue/download.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "host/src/catalogue/announcement.h"
#include "host/src/catalogue/lookup.h"
#include "host/src/failure.h"
#include "koborvan/include/feed_entry.h"
#include "platform/net/uri.h"
#include "platform/services/file.h"

namespace nalto::host {
namespace {

using namespace koborvan;

// One line on the terminal, drawn over itself and wiped at the end.
class ProgressBar final : public Implements<IOrvanDownloadListener> {
 public:
  Result OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) override {
    constexpr int Width = 40;
    std::fputs("\r\033[K", stderr);
    if (state != DownloadRunning) return Result::Ok;

    // Multiplying before the integer division keeps the steps: half of DownloadComplete gives 20
    // marks, where dividing first would give none until the end. The format pads the bar to 40
    // columns.
    const std::string filled(progress * Width / DownloadComplete, '#');
    std::fprintf(stderr, "[%-*s] %3d%%", Width, filled.c_str(), progress);
    int64_t size = 0;
    uint32_t rate = 0;
    entry->GetFileSize(&size);
    entry->GetRate(&rate);
    if (size > 0) std::fprintf(stderr, " of %.1f MB", size / 1e6);
    if (rate > 0) std::fprintf(stderr, ", %u kB/s", rate / 1000);
    return Result::Ok;
  }
};

int32_t Progress(IOrvanFeedEntry& entry) {
  int32_t progress = 0;
  entry.GetProgress(&progress);
  return progress;
}

// The transfer's outcome; success too when nothing was left to fetch.
Result Transfer(IOrvanFeedEntry& entry) {
  if (isatty(STDERR_FILENO)) entry.AddListener(MakeRef<ProgressBar>());
  const Ref<Announcement> end = Announcement::Expect(DownloadEndedTopic, &entry);
  const Result started = entry.StartDownload();
  if (started == Result::InvalidArgument) {
    throw Failure(started, "the enclosure is not at an http or https URL");
  }
  Check(started, "cannot start the download");

  // With nothing running there may be no announcement to wait for, so the state decides. The
  // announcement's data is the Result as a decimal number.
  uint16_t state = DownloadIdle;
  entry.GetDownloadState(&state);
  return state == DownloadRunning ? static_cast<Result>(std::stoul(end->Wait())) : Result::Ok;
}

// Query yields null for a media URI that is not a file URL, which ends as NoInterface.
Result GetLocalPath(IOrvanFeedEntry& entry, std::string& path) {
  Ref<nsIURI> uri;
  TRY(entry.GetMediaUri(uri.Out()));
  const auto file_url = Query<nsIFileURL>(uri);
  if (!file_url) return Result::NoInterface;
  Ref<nsIFile> file;
  TRY(file_url->GetFile(file.Out()));
  return file->GetNativePath(path);
}

}  // namespace

void Download(Runtime& runtime, const Options& options, const std::string& entry_name) {
  const auto entry = Query<IOrvanFeedEntry>(FindEntry(*StartCatalogueService(runtime, options), entry_name));
  if (!entry) throw Failure(Result::NoInterface, entry_name + " is not from a feed, so it has no enclosure");
  const Result ended = Transfer(*entry);
  if (const int32_t progress = Progress(*entry); progress != DownloadComplete) {
    // What came in stays for the next run.
    if (progress > 0) {
      // Check lets a success pass, so a transfer that ended well but short, say at 40%, is turned
      // into Failure here.
      Check(Failed(ended) ? ended : Result::Failure,
            "the download stopped at " + std::to_string(progress) + "%; run it again to continue");
    }
    // At zero progress a failed transfer reports its own Result; one that succeeded and still
    // brought nothing means an empty enclosure.
    Check(ended, "the download failed");
    throw Failure(Result::Failure, "the enclosure is empty");
  }

  std::string path;
  Check(GetLocalPath(*entry, path), "cannot tell where the download lies");
  std::cout << path << '\n';
}

}  // namespace nalto::host
