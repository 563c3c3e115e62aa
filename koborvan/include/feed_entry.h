// An item of a feed, and the download of its enclosure into the profile.
#pragma once

#include "koborvan/include/entry.h"
#include "platform/component/observer.h"

namespace nalto {
struct nsIURI;
}

namespace nalto::koborvan {

struct IOrvanFeedEntry;

// Of one entry object, not of the programme.
enum DownloadState : uint16_t {
  DownloadIdle = 0,
  DownloadRunning = 1,
  DownloadStopped = 2,  // Finished if the progress is 100; otherwise failed or cancelled.
};

// The progress of a download that has finished, in percent.
inline constexpr int32_t DownloadComplete = 100;

// For a program that must say why a download failed: the observer service carries this topic at the end of
// every transfer. The subject is the entry, and the data the transfer's result code in decimal.
inline constexpr std::string_view DownloadEndedTopic = "orvan-download-ended";

struct IOrvanDownloadListener : nsISupports {
  static constexpr InterfaceId<IOrvanDownloadListener> Iid{"744033D2-6CF5-49D7-B26B-6AC8F19B0D73"};

  // Called when a download starts, stops or is removed, and about once a second while it runs.
  virtual Result OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) = 0;
};

struct IOrvanFeedEntry : IOrvanEntry {
  static constexpr InterfaceId<IOrvanFeedEntry, IOrvanEntry> Iid{"B2561DB3-96C3-465E-9A69-9507ED4E7542"};

  virtual Result IsFeedEntry(bool* is) = 0;
  // In percent. An entry that a handler has taken counts as complete.
  virtual Result GetProgress(int32_t* percent) = 0;
  // Of the whole enclosure: 0 before the first transfer, -1 while the server does not say.
  virtual Result GetFileSize(int64_t* bytes) = 0;
  // What to play: the local file, or the enclosure itself if a handler has taken the entry.
  virtual Result GetMediaUri(nsIURI** uri) = 0;
  virtual Result GetHandlerKind(int32_t* kind) = 0;
  virtual Result SetHandlerKind(int32_t kind) = 0;
  virtual Result GetDownloadState(uint16_t* state) = 0;
  virtual Result GetRate(uint32_t* bytes_per_second) = 0;
  // When the local file was last written, in milliseconds since 1970; 0 without one.
  virtual Result GetFileTime(int64_t* time) = 0;
  virtual Result GetEnclosure(std::string& url) = 0;
  // Unlike the other setters, this one is stored.
  virtual Result SetEnclosure(std::string_view url) = 0;

  // Leaves the partial file.
  virtual Result CancelDownload() = 0;
  // Goes on from a partial file, and does nothing when the download runs or is complete. An enclosure that is
  // neither http nor https is an InvalidArgument.
  virtual Result StartDownload() = 0;
  virtual Result RemoveDownload() = 0;

  virtual Result AddListener(IOrvanDownloadListener* listener) = 0;
  virtual Result RemoveListener(IOrvanDownloadListener* listener) = 0;

  // See IOrvanFeedService::HandleEntry.
  virtual Result Handle(nsIObserver* observer) = 0;
};

}  // namespace nalto::koborvan
