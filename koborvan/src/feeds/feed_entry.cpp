#include "koborvan/src/feeds/feed_entry.h"

#include <algorithm>

#include "koborvan/include/feed_service.h"
#include "koborvan/src/service/orvan_service.h"
#include "koborvan/src/service/topics.h"
#include "platform/component/timer.h"
#include "platform/net/http_channel.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

// A feed that named a local file would have it copied, so nothing but HTTP is fetched.
Result NewEnclosureChannel(std::string_view enclosure, Ref<nsIChannel>& channel) {
  Ref<nsIURI> uri;
  TRY(NewUri(enclosure, nullptr, uri.Out()));
  std::string scheme;
  TRY(uri->GetScheme(scheme));
  if (scheme != "http" && scheme != "https") return Result::InvalidArgument;
  TRY(NewChannel(uri, channel.Out()));
  return channel->SetLoadFlags(LOAD_BYPASS_CACHE);
}

}  // namespace

OrvanFeedEntry::OrvanFeedEntry(OrvanService* service) : service_(service) {}

OrvanFeedEntry::~OrvanFeedEntry() = default;

Result OrvanFeedEntry::Load(const Database& database, std::string_view id) {
  TRY(LoadEntryRow(database, id, row_));
  TRY(LoadDownloadState());
  if (const auto feeds = GetService<IOrvanFeedService>(OrvanFeedServiceContractId)) {
    listeners_.Add(Query<IOrvanDownloadListener>(feeds));
    feeds->HandleEntry(this, nullptr);
  }
  return Result::Ok;
}

void OrvanFeedEntry::Close() {
  listeners_.Clear();
  CancelDownload();
}

Result OrvanFeedEntry::GetMediaUri(nsIURI** uri) {
  std::string url = enclosure_;
  if (handler_kind_ == 0) TRY(file_.PlannedUrl(service_->database(), enclosure_, url));
  return NewUri(url, nullptr, uri);
}

Result OrvanFeedEntry::SetEnclosure(std::string_view url) {
  TRY(service_->database().Execute("UPDATE feedentry SET Enclosure = ?1 WHERE ID = ?2", url, row_.id));
  return Answer(&enclosure_, url);
}

Result OrvanFeedEntry::StartDownload() {
  if (handler_kind_ != 0) return Result::Failure;
  if (RunningDownload()) return Result::Ok;
  // Another object may have downloaded the item since this one was loaded.
  TRY(LoadDownloadState());
  if (Progress() == DownloadComplete) return Result::Ok;

  Ref<nsIChannel> channel;
  TRY(NewEnclosureChannel(enclosure_, channel));
  TRY(file_.Claim(service_->database(), enclosure_));
  TRY(SaveDownloadState());
  TRY(StartTransfer(channel));

  state_ = DownloadRunning;
  rate_ = {};
  service_->HoldDownload(row_.id, this);
  NotifyListeners();
  return Result::Ok;
}

Result OrvanFeedEntry::StartTransfer(nsIChannel* channel) {
  // Without an entity ID nothing shows that the server still has the file whose head lies on disk, so the
  // transfer starts afresh.
  if (const std::optional<int64_t> size = file_.Size(); size && !entity_id_.empty()) {
    const auto resumable = Query<nsIResumableChannel>(channel);
    if (!resumable) return Result::NoInterface;
    TRY(resumable->ResumeAt(*size, entity_id_));
  }
  Ref<nsIWebBrowserPersist> transfer;
  TRY(CreateInstance(WebBrowserPersistContractId, transfer));
  TRY(transfer->SetPersistFlags(PERSIST_FLAGS_REPLACE_EXISTING_FILES | PERSIST_FLAGS_CLEANUP_ON_FAILURE |
                                PERSIST_FLAGS_APPEND_TO_FILE));
  TRY(transfer->SetProgressListener(this));
  TRY(transfer->SaveChannel(channel, file_.file()));
  return Answer(&transfer_, transfer);
}

Result OrvanFeedEntry::EndTransfer(Result status) {
  const Ref<nsIWebBrowserPersist> transfer = std::move(transfer_);
  if (!transfer) return Result::Unexpected;
  // Releasing the service's hold may release this object.
  const Ref<OrvanFeedEntry> keep_alive(this);
  state_ = DownloadStopped;
  transfer->SetProgressListener(nullptr);
  transfer->CancelSave();

  NotifyListeners();
  if (Progress() == DownloadComplete) service_->ReleaseDownload(row_.id);
  Announce(static_cast<IOrvanFeedEntry*>(this), DownloadEndedTopic,
           std::to_string(static_cast<uint32_t>(status)));
  return Result::Ok;
}

Result OrvanFeedEntry::RemoveDownload() {
  const Ref<OrvanFeedEntry> keep_alive(this);
  if (const Ref<OrvanFeedEntry> running = RunningDownload()) TRY(running->CancelDownload());
  // The row may name a newer file than this object knows. It is gone if the channel is being deleted.
  LoadDownloadState();
  TRY(file_.Remove());
  file_size_ = 0;
  entity_id_.clear();
  const Result saved = SaveDownloadState();
  service_->OnDownloadRemoved(row_.id);
  NotifyListeners();
  return saved;
}

Result OrvanFeedEntry::Handle(nsIObserver* observer) {
  Ref<IOrvanFeedService> feeds;
  TRY(GetService(OrvanFeedServiceContractId, feeds));
  return feeds->HandleEntry(this, observer);
}

Result OrvanFeedEntry::OnStateChange(nsIRequest*, uint32_t state_flags, Result status) {
  constexpr uint32_t EndOfRequest = STATE_IS_REQUEST | STATE_STOP;
  if ((state_flags & EndOfRequest) != EndOfRequest) return Result::Ok;
  // Only now is the size known if the server stated none.
  if (Succeeded(status) && file_size_ <= 0) SetFile(entity_id_, file_.Size().value_or(0));
  EndTransfer(status);
  return Result::Ok;
}

Result OrvanFeedEntry::OnProgressChange(nsIRequest* request, int64_t current_self, int64_t,
                                        int64_t current_total, int64_t max_total) {
  // A transfer that writes the file from its first byte brings a file of its own, perhaps of another
  // length. One that continues the file keeps the length that was stated for it.
  const bool whole_file = current_self == current_total;
  std::string entity_id = entity_id_;
  // The report before the first byte of a response.
  if (current_self == 0) {
    std::string named;
    if (const auto resumable = Query<nsIResumableChannel>(request)) resumable->GetEntityID(named);
    if (whole_file || !named.empty()) entity_id = std::move(named);
  }
  SetFile(std::move(entity_id), (whole_file || file_size_ <= 0) ? max_total : file_size_);
  if (rate_.Update(current_self, Now())) NotifyListeners();
  return Result::Ok;
}

int32_t OrvanFeedEntry::Progress() const {
  if (handler_kind_ != 0) return DownloadComplete;
  if (file_size_ <= 0) return 0;
  return std::min(file_.Size().value_or(0), file_size_) * DownloadComplete / file_size_;
}

Ref<OrvanFeedEntry> OrvanFeedEntry::RunningDownload() const {
  OrvanFeedEntry* const held = service_->HeldDownload(row_.id);
  return held && held->state_ == DownloadRunning ? held : nullptr;
}

Result OrvanFeedEntry::LoadDownloadState() {
  std::string local_file;
  TRY(service_->database()
          .Select("SELECT Enclosure, EntityID, LocalFile, FileSize FROM feedentry WHERE ID = ?1", row_.id)
          .First(enclosure_, entity_id_, local_file, file_size_));
  return file_.Assign(local_file);
}

Result OrvanFeedEntry::SaveDownloadState() {
  return service_->database().Execute(
      "UPDATE feedentry SET EntityID = ?1, LocalFile = ?2, FileSize = ?3 WHERE ID = ?4", entity_id_,
      file_.url(), file_size_, row_.id);
}

void OrvanFeedEntry::SetFile(std::string entity_id, int64_t size) {
  if (entity_id == entity_id_ && size == file_size_) return;
  entity_id_ = std::move(entity_id);
  file_size_ = size;
  SaveDownloadState();
}

void OrvanFeedEntry::NotifyListeners() {
  const Ref<OrvanFeedEntry> keep_alive(this);
  const int32_t progress = Progress();
  const DownloadState state = state_;
  listeners_.ForEach(
      [&](IOrvanDownloadListener& listener) { listener.OnDownloadChanged(this, progress, state); });
}

}  // namespace nalto::koborvan
