// Observers, and the service that calls them by topic.
#pragma once

#include <functional>
#include <string_view>

#include "platform/component/ref.h"

namespace nalto {

struct nsIObserver : nsISupports {
  static constexpr InterfaceId<nsIObserver> Iid{"DB242E01-E4D9-11D2-9DDE-000064657374"};

  virtual Result Observe(nsISupports* subject, std::string_view topic, std::u16string_view data) = 0;
};

inline constexpr std::string_view ObserverServiceContractId = PLATFORM_CONTRACT("observer-service;1");

// Sent once as the runtime ends, while every service still works.
inline constexpr std::string_view ShutdownTopic = "xpcom-shutdown";

// Holds its observers until they are removed or the runtime ends. An observer may add and remove observers
// from inside its call; one that has been removed is not called any more.
struct nsIObserverService : nsISupports {
  static constexpr InterfaceId<nsIObserverService> Iid{"D07F5192-E3D1-11D2-8ACD-00105A1B8860"};

  virtual Result AddObserver(nsIObserver* observer, std::string_view topic) = 0;
  virtual Result RemoveObserver(nsIObserver* observer, std::string_view topic) = 0;
  virtual Result NotifyObservers(nsISupports* subject, std::string_view topic, std::u16string_view data) = 0;
};

Ref<nsIObserver> MakeObserver(std::function<void(std::string_view topic, std::u16string_view data)> call);

}  // namespace nalto
