/*
 * Finds an entry in the catalogue, plays it with the source that suits its kind, and writes the
 * stretches played to the history. PlayEntry picks the kind by the interface that the entry
 * answers to, and a small function for each kind turns the entry into what its source takes.
 * Record then converts the resulting Viewing to the catalogue's units.
 */
#include "host/src/watch.h"

#include <algorithm>
#include <charconv>

#include "host/src/catalogue/lookup.h"
#include "host/src/playback/live_source.h"
#include "host/src/playback/media_source.h"
#include "host/src/playback/stored_source.h"
#include "koborvan/include/channel.h"
#include "koborvan/include/feed_entry.h"
#include "platform/net/io_service.h"

namespace nalto::host {
namespace {

using namespace koborvan;

StoredProgramme ProgrammeOf(IOrvanKobEntry& entry) {
  StoredProgramme programme;
  entry.GetVideoUrn(programme.video_urn);
  entry.GetAudioUrn(programme.audio_urn);
  entry.GetHeaderUrn(programme.header_urn);
  // The getters' results are not looked at: a name that was not filled in is still empty here, and
  // one empty name is enough to refuse the programme.
  if (programme.video_urn.empty() || programme.audio_urn.empty() || programme.header_urn.empty()) {
    throw Failure(Result::NotAvailable, "the catalogue does not name the programme's streams");
  }
  return programme;
}

LiveStream StreamOf(IOrvanLiveEntry& entry) {
  std::string text;
  entry.GetP2pId(text);
  LiveStream stream;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stream.id);
  // The number must reach the end of the text: "12" passes, "12x" stops at the x and is refused,
  // and an empty text is already an error of from_chars.
  if (error != std::errc() || *end != '\0') {
    throw Failure(Result::InvalidArgument, "the live programme's identifier is not a whole number");
  }
  return stream;
}

// The downloaded file, or else the enclosure on the web.
std::string LocationOf(IOrvanFeedEntry& entry) {
  int32_t progress = 0;
  entry.GetProgress(&progress);
  Ref<nsIURI> uri;
  if (progress == DownloadComplete) {
    Check(entry.GetMediaUri(uri.Out()), "cannot find the downloaded file");
  } else {
    std::string enclosure, scheme;
    entry.GetEnclosure(enclosure);
    // An enclosure that does not parse leaves the scheme empty, and so fails the same test below.
    if (Succeeded(NewUri(enclosure, nullptr, uri.Out()))) uri->GetScheme(scheme);
    // A stranger's feed must not choose a file of this machine.
    if (scheme != "http" && scheme != "https") {
      throw Failure(Result::InvalidArgument, "the programme's enclosure is not an http or https address");
    }
  }
  std::string location;
  uri->GetSpec(location);
  return location;
}

Viewing PlayEntry(Runtime& runtime, const Options& options, IOrvanEntry* entry) {
  if (const auto item = Query<IOrvanFeedEntry>(entry)) {
    return Play<DirectShowSource>(runtime, options, LocationOf(*item));
  }
  if (const auto live = Query<IOrvanLiveEntry>(entry))
    return Play<LiveSource>(runtime, options, StreamOf(*live));
  return Play<StoredSource>(runtime, options, ProgrammeOf(*Query<IOrvanKobEntry>(entry)));
}

Result Record(IOrvanEntry& entry, const Viewing& viewing) {
  std::string channel_id;
  if (Ref<IOrvanChannel> channel; Succeeded(entry.GetChannel(channel.Out())) && channel)
    channel->GetId(channel_id);

  // The catalogue counts in seconds, and no more than all of a programme can have been watched.
  int32_t duration = 0;
  TRY(entry.GetDuration(&duration));
  // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. With a duration of 60 s,
  // 61000 ms gives 60; a duration of 0 or less sets no limit but that of the type.
  const auto seconds = [limit = duration > 0 ? duration : INT32_MAX](uint64_t milliseconds) {
    return static_cast<int32_t>(std::min<uint64_t>((milliseconds + 500) / 1000, limit));
  };
  for (const auto& [start, end] : viewing.stretches) {
    TRY(entry.RecordWatched(seconds(start), seconds(end), channel_id, static_cast<uint8_t>(viewing.ending)));
  }
  return Result::Ok;
}

}  // namespace

void Watch(Runtime& runtime, const Options& options, const std::string& entry_name) {
  const Ref<IOrvanEntry> entry = FindEntry(*StartCatalogueService(runtime, options), entry_name);
  const Viewing viewing = PlayEntry(runtime, options, entry);
  // Recorded before the throw, so that what was played before a failure counts. If both went
  // wrong, the failure of playing is the one reported.
  const Result recorded = Record(*entry, viewing);
  viewing.ThrowIfFailed();
  Check(recorded, "cannot record what was watched");
}

}  // namespace nalto::host
