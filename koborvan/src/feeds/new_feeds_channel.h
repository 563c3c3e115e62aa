// "Downloaded Feeds": every feed item whose enclosure has been downloaded completely, the newest file first.
#pragma once

#include "koborvan/include/feed_service.h"
#include "koborvan/src/channels/virtual_channel.h"

namespace nalto::koborvan {

class OrvanService;

class OrvanNewFeedsChannel final : public Extends<OrvanVirtualChannel, IOrvanDownloadListener> {
 public:
  explicit OrvanNewFeedsChannel(OrvanService* service);
  ~OrvanNewFeedsChannel() override;

  // From Open until Close the channel follows the downloads, and the feed service holds it.
  void Open();
  void Close();

  // For a download that has been removed, of which the feed service tells nobody. True if it was listed.
  bool Forget(std::string_view entry_id);

  Result OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) override;

 private:
  Result LoadNewFeedsContent();

  const Ref<OrvanService> service_;
  Ref<IOrvanFeedService> feed_service_;
};

}  // namespace nalto::koborvan
