/*
 * Keeps one list of observer and topic pairs and calls the matching ones in the order they were
 * added.
 */
#include "platform/component/src/observer_service.h"

#include <algorithm>

namespace nalto {
namespace {

using ObserverFunction = std::function<void(std::string_view, std::u16string_view)>;

class FunctionObserver final : public Implements<nsIObserver> {
 public:
  explicit FunctionObserver(ObserverFunction call) : call_(std::move(call)) {}

  Result Observe(nsISupports*, std::string_view topic, std::u16string_view data) override {
    call_(topic, data);
    return Result::Ok;
  }

 private:
  const ObserverFunction call_;
};

}  // namespace

Ref<nsIObserver> MakeObserver(ObserverFunction call) { return MakeRef<FunctionObserver>(std::move(call)); }

Result ObserverService::AddObserver(nsIObserver* observer, std::string_view topic) {
  if (!observer) return Result::NullPointer;
  subscriptions_.push_back({observer, std::string(topic)});
  return Result::Ok;
}

// Removes every equal pair, so an observer added twice for a topic is gone after one call.
Result ObserverService::RemoveObserver(nsIObserver* observer, std::string_view topic) {
  const Subscription leaving{observer, std::string(topic)};
  return std::erase(subscriptions_, leaving) > 0 ? Result::Ok : Result::Failure;
}

Result ObserverService::NotifyObservers(nsISupports* subject, std::string_view topic,
                                        std::u16string_view data) {
  // Walks a copy, because an observer may add or remove subscriptions during the call. The second
  // check skips those removed since the round began, and new ones wait for the next round.
  // Observers' results are ignored.
  for (const Subscription& subscription : std::vector(subscriptions_)) {
    if (subscription.topic == topic && std::ranges::count(subscriptions_, subscription) > 0) {
      subscription.observer->Observe(subject, topic, data);
    }
  }
  return Result::Ok;
}

// Empties the member before releasing the observers, whose destructors may call back into the
// service.
void ObserverService::RemoveAll() { std::exchange(subscriptions_, {}).clear(); }

}  // namespace nalto
