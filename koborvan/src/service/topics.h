// Sending and hearing topics through the observer service, if there is one.
#pragma once

#include "platform/component/managers.h"
#include "platform/component/observer.h"
#include "platform/component/text.h"

namespace nalto::koborvan {

inline void Announce(nsISupports* subject, std::string_view topic, std::string_view data) {
  if (const auto observers = GetService<nsIObserverService>(ObserverServiceContractId)) {
    observers->NotifyObservers(subject, topic, ToUtf16(data));
  }
}

// The observer is held from now until shutdown.
inline void ObserveShutdown(nsIObserver* observer) {
  if (const auto observers = GetService<nsIObserverService>(ObserverServiceContractId)) {
    observers->AddObserver(observer, ShutdownTopic);
  }
}

}  // namespace nalto::koborvan
