// Applies the feed channels' policies on a timer, chooses handlers for feed items, and passes the ends of
// downloads on: every feed entry has it as a listener.
#pragma once

#include <vector>

#include "koborvan/include/feed_service.h"
#include "koborvan/src/service/listener_array.h"
#include "platform/component/implements.h"
#include "platform/component/timer.h"
#include "platform/storage/database.h"

namespace nalto::koborvan {

class OrvanFeedService final : public Implements<IOrvanFeedService, nsIObserver, IOrvanDownloadListener> {
 public:
  Result Init();

  Result RunNow() override;
  Result AddListener(IOrvanDownloadListener* listener) override { return listeners_.Add(listener); }
  Result RemoveListener(IOrvanDownloadListener* listener) override { return listeners_.Remove(listener); }
  Result AddHandler(IOrvanFeedHandler* handler) override;
  Result HandleEntry(IOrvanFeedEntry* entry, nsIObserver* observer) override;

  // Hears the timer and the shutdown.
  Result Observe(nsISupports* subject, std::string_view topic, std::u16string_view data) override;

  Result OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) override;

 private:
  Ref<IOrvanFeedHandler> FindHandler(IOrvanFeedEntry* entry) const;

  Database database_;  // Without a connection, like the timer, if the service is disabled.
  Ref<nsITimer> timer_;
  std::vector<Ref<IOrvanFeedHandler>> handlers_;
  ListenerArray<IOrvanDownloadListener> listeners_;
};

}  // namespace nalto::koborvan
