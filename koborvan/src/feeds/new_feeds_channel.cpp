/*
 * The list is built anew from the database on Open and whenever the feed service reports a
 * download, and the service is then told to rebuild its visible channels. Only Forget changes a
 * single item without reading the database.
 */
#include "koborvan/src/feeds/new_feeds_channel.h"

#include <map>

#include "koborvan/src/service/key.h"
#include "koborvan/src/service/orvan_service.h"
#include "platform/component/managers.h"

namespace nalto::koborvan {

OrvanNewFeedsChannel::OrvanNewFeedsChannel(OrvanService* service)
    : Extends("newfeeds", "urn:tv:orvan:newfeeds", "Downloaded Feeds",
              "All the fresh downloaded content from your feeds."),
      service_(service) {}

OrvanNewFeedsChannel::~OrvanNewFeedsChannel() = default;

void OrvanNewFeedsChannel::Open() {
  LoadNewFeedsContent();
  feed_service_ = GetService<IOrvanFeedService>(OrvanFeedServiceContractId);
  if (feed_service_) feed_service_->AddListener(this);
}

void OrvanNewFeedsChannel::Close() {
  // The member is given up before the call, while the local reference keeps the feed service alive
  // until the call returns.
  if (const Ref<IOrvanFeedService> feeds = std::move(feed_service_)) feeds->RemoveListener(this);
  listeners_.Clear();
  std::exchange(contents_, {}).clear();
}

bool OrvanNewFeedsChannel::Forget(std::string_view entry_id) {
  return std::erase(contents_, FindByText(contents_, &IOrvanEntry::GetId, entry_id)) > 0;
}

Result OrvanNewFeedsChannel::OnDownloadChanged(IOrvanFeedEntry*, int32_t, uint32_t) {
  // If loading fails, the previous contents stay, and the visible channels are rebuilt with them.
  LoadNewFeedsContent();
  service_->RebuildVisibleChannels();
  return Result::Ok;
}

Result OrvanNewFeedsChannel::LoadNewFeedsContent() {
  std::vector<std::string> ids;
  TRY(service_->database()
          .Select("SELECT ID FROM feedentry WHERE LocalFile NOTNULL AND LocalFile <> ''")
          .All(ids));

  // A multimap, because two files may have the same time and both must be listed.
  std::multimap<int64_t, Ref<IOrvanEntry>, std::greater<>> newest_first;
  for (const std::string& id : ids) {
    const auto entry = Query<IOrvanFeedEntry>(service_->LoadEntryObject(id));
    int32_t progress = 0;
    int64_t file_time = 0;
    // A row names its file before the transfer starts, so a named file may still be incomplete.
    if (!entry || Failed(entry->GetProgress(&progress)) || progress != DownloadComplete) continue;
    entry->GetFileTime(&file_time);
    newest_first.emplace(file_time, entry);
  }

  std::vector<Ref<IOrvanEntry>> contents;
  contents.reserve(newest_first.size());
  for (const auto& [file_time, entry] : newest_first) contents.push_back(entry);
  // The old entries are released only on return, when the member already holds the new list.
  contents_.swap(contents);
  return Result::Ok;
}

}  // namespace nalto::koborvan
