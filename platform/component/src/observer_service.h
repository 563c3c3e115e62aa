// The observer service. The runtime owns it, because shutdown is announced through it.
#pragma once

#include <string>
#include <vector>

#include "platform/component/implements.h"
#include "platform/component/observer.h"

namespace nalto {

class ObserverService final : public Implements<nsIObserverService> {
 public:
  Result AddObserver(nsIObserver* observer, std::string_view topic) override;
  Result RemoveObserver(nsIObserver* observer, std::string_view topic) override;
  Result NotifyObservers(nsISupports* subject, std::string_view topic, std::u16string_view data) override;

  void RemoveAll();

 private:
  struct Subscription {
    Ref<nsIObserver> observer;
    std::string topic;

    bool operator==(const Subscription&) const = default;
  };

  std::vector<Subscription> subscriptions_;
};

}  // namespace nalto
