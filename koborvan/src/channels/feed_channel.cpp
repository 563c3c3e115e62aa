/*
 * Keeps what a feed has beyond a stored channel: its row in feedchannel and the files downloaded
 * for its entries. Load reads that row into members, then hands over to StoredChannel. Delete has
 * to find the downloads through rows that it is about to remove, so it gathers them first.
 */
#include "koborvan/src/channels/feed_channel.h"

#include "koborvan/include/feed_entry.h"
#include "koborvan/src/service/orvan_service.h"

namespace nalto::koborvan {

Result OrvanFeedChannel::Load(bool full) {
  TRY(database_.Select("SELECT DownloadPolicy, ExpirePolicy, URL FROM feedchannel WHERE ID = ?1", id_)
          .First(download_policy_, expire_policy_, url_));
  return StoredChannel::Load(full);
}

Result OrvanFeedChannel::Delete() {
  std::vector<std::string> ids;
  TRY(database_
          .Select("SELECT ID FROM feedentry WHERE LocalFile <> '' AND ID IN (" +
                      std::string(SelectUnsharedEntries) + ")",
                  id_)
          .All(ids));
  std::vector<Ref<IOrvanFeedEntry>> downloads;
  // The objects are made while their rows still exist, since afterwards there would be nothing to
  // load. An ID that yields no feed entry is skipped here but still released below.
  for (const std::string& id : ids) {
    if (auto entry = Query<IOrvanFeedEntry>(service_->LoadEntryObject(id))) {
      downloads.push_back(std::move(entry));
    }
  }

  // The files go last: a failure then loses none of them, and no listener runs inside the transaction.
  TRY(DeleteChannelRows("feedchannel", "feedentry"));
  for (const Ref<IOrvanFeedEntry>& entry : downloads) entry->RemoveDownload();
  for (const std::string& id : ids) service_->ReleaseDownload(id);
  return Result::Ok;
}

Result OrvanFeedChannel::SavePolicies(int32_t download_policy, int32_t expire_policy) {
  download_policy_ = download_policy;
  expire_policy_ = expire_policy;
  return database_.Execute("UPDATE feedchannel SET DownloadPolicy = ?1, ExpirePolicy = ?2 WHERE ID = ?3",
                           download_policy, expire_policy, id_);
}

}  // namespace nalto::koborvan
