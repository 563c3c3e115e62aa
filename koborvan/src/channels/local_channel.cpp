/*
 * Keeps a list of programmes in channel_entries and refreshes their details one load at a time.
 * StartUpdate queues the IDs; each finished load comes back through OnUpdateFinished to
 * LoadNextQueuedDetail, which starts the next. The end is reported through
 * StoredChannel::OnUpdateFinished by its qualified name, because this class's override would only
 * re-enter the loop.
 */
#include "koborvan/src/channels/local_channel.h"

#include "koborvan/include/data_loader.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"

namespace nalto::koborvan {

Result OrvanLocalChannel::AddEntry(std::string_view entry_id) {
  if (entry_id.empty()) return Result::InvalidArgument;
  if (retired_) return Result::NotAvailable;
  // Appends at the end: after positions 0 to 2 the new one is 3, and in an empty channel it is 0.
  // A programme already listed keeps its place, and the call still notifies and succeeds.
  TRY(database_.Execute(
      "INSERT INTO channel_entries (cID, pID, Position) "
      "SELECT ?1, ?2, (SELECT coalesce(max(Position) + 1, 0) FROM channel_entries WHERE cID = ?1) "
      "WHERE NOT EXISTS (SELECT * FROM channel_entries WHERE cID = ?1 AND pID = ?2)",
      id_, entry_id));
  NotifyAllChannelListeners(NoticeChanged, ChangeGeneral);
  return Result::Ok;
}

void OrvanLocalChannel::StartUpdate() {
  update_running_ = true;
  const Result read =
      database_.Select("SELECT pID FROM channel_entries WHERE cID = ?1 ORDER BY Position DESC", id_)
          .All(detail_queue_);
  if (Failed(read)) {
    return StoredChannel::OnUpdateFinished(UpdateFailed, std::to_string(ReasonCannotLoadDetails));
  }
  LoadNextQueuedDetail();
}

void OrvanLocalChannel::LoadNextQueuedDetail() {
  while (!detail_queue_.empty()) {
    std::string url;
    const Result filled = FillUrlTemplate(GetCatalogueSettings().detail_query_url, detail_queue_.back(), url);
    // Removed before the load starts, so an ID whose URL or load fails is passed over, not tried
    // again.
    detail_queue_.pop_back();
    // Under this channel's ID, a channel record in a detail document would replace the user's list.
    if (Succeeded(filled) && Succeeded(StartChannelLoad(url, /*channel_id=*/{}))) return;
  }
  int32_t count = 0;
  GetEntryCount(&count);
  StoredChannel::OnUpdateFinished(count > 0 ? UpdateSucceeded : UpdateNoChange, std::to_string(ReasonNone));
}

}  // namespace nalto::koborvan
