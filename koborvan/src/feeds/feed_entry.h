// A feed item, and the download of its enclosure. How far a download has come is read from its file, so it
// survives the process. Several objects may stand for one item, but only one of them downloads at a time: the
// one that the service holds.
#pragma once

#include "koborvan/include/feed_entry.h"
#include "koborvan/src/entries/orvan_entry.h"
#include "koborvan/src/feeds/enclosure_file.h"
#include "koborvan/src/feeds/transfer_rate.h"
#include "koborvan/src/service/listener_array.h"
#include "platform/net/web_browser_persist.h"

namespace nalto::koborvan {

class OrvanService;

class OrvanFeedEntry final : public OrvanEntry<IOrvanFeedEntry, nsIWebProgressListener> {
 public:
  explicit OrvanFeedEntry(OrvanService* service);
  ~OrvanFeedEntry() override;

  Result Load(const Database& database, std::string_view id);

  // At shutdown: lets go of the listeners, and stops the transfer.
  void Close();

  Result IsFeedEntry(bool* is) override { return Answer(is, true); }
  Result GetProgress(int32_t* percent) override { return Answer(percent, Progress()); }
  Result GetFileSize(int64_t* bytes) override { return Answer(bytes, file_size_); }
  Result GetMediaUri(nsIURI** uri) override;
  Result GetHandlerKind(int32_t* kind) override { return Answer(kind, handler_kind_); }
  Result SetHandlerKind(int32_t kind) override { return SetUnlessZero(handler_kind_, kind); }
  Result GetDownloadState(uint16_t* state) override { return Answer(state, state_); }
  Result GetRate(uint32_t* rate) override { return Answer(rate, rate_.bytes_per_second()); }
  Result GetFileTime(int64_t* time) override { return Answer(time, file_.ModifiedTime().value_or(0)); }
  Result GetEnclosure(std::string& url) override { return Answer(&url, enclosure_); }
  Result SetEnclosure(std::string_view url) override;
  Result CancelDownload() override { return EndTransfer(Result::BindingAborted); }
  Result StartDownload() override;
  Result RemoveDownload() override;
  Result AddListener(IOrvanDownloadListener* listener) override { return listeners_.Add(listener); }
  Result RemoveListener(IOrvanDownloadListener* listener) override { return listeners_.Remove(listener); }
  Result Handle(nsIObserver* observer) override;

  Result OnStateChange(nsIRequest* request, uint32_t state_flags, Result status) override;
  Result OnProgressChange(nsIRequest* request, int64_t current_self, int64_t max_self, int64_t current_total,
                          int64_t max_total) override;

 private:
  int32_t Progress() const;
  // The object, this or another, whose transfer of this item runs; null if none does.
  Ref<OrvanFeedEntry> RunningDownload() const;

  Result LoadDownloadState();
  Result SaveDownloadState();
  // What a transfer tells of the file that it writes; saved when it is news.
  void SetFile(std::string entity_id, int64_t size);
  Result StartTransfer(nsIChannel* channel);
  Result EndTransfer(Result status);
  void NotifyListeners();

  const Ref<OrvanService> service_;
  std::string enclosure_;
  EnclosureFile file_;
  std::string entity_id_;  // Of the file that lies on disk; empty if none was named.
  int64_t file_size_ = 0;  // As first stated for that file; -1 while no length is stated.
  int32_t handler_kind_ = 0;
  DownloadState state_ = DownloadIdle;
  Ref<nsIWebBrowserPersist> transfer_;  // While the state is DownloadRunning.
  TransferRate rate_;
  ListenerArray<IOrvanDownloadListener> listeners_;
};

}  // namespace nalto::koborvan
