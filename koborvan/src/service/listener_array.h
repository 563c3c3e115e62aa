// The listeners of a channel, a download or a service, held in the order of their coming.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/component/ref.h"

namespace nalto::koborvan {

template <class Listener>
class ListenerArray {
 public:
  Result Add(Listener* listener) {
    if (!listener) return Result::NullPointer;
    if (Holds(listener)) return Result::InvalidArgument;
    listeners_.emplace_back(listener);
    return Result::Ok;
  }

  Result Remove(Listener* listener) {
    if (!listener) return Result::NullPointer;
    // The listener's destructor may come back to the array, so it must not run in the middle of the erasing.
    const Ref<Listener> leaving(listener);
    return std::erase(listeners_, leaving) > 0 ? Result::Ok : Result::InvalidArgument;
  }

  void Clear() { std::exchange(listeners_, {}).clear(); }

  std::vector<Ref<Listener>> Snapshot() const { return listeners_; }

  // Calls each listener in turn. They may change the array meanwhile: one that has been removed is not called
  // any more, and one that has been added not yet. The caller keeps the array's owner alive.
  template <class Call>
  void ForEach(const Call& call) {
    for (const Ref<Listener>& listener : Snapshot()) {
      if (Holds(listener)) call(*listener);
    }
  }

 private:
  bool Holds(Listener* listener) const {
    return std::ranges::count(listeners_, listener, &Ref<Listener>::get);
  }

  std::vector<Ref<Listener>> listeners_;
};

}  // namespace nalto::koborvan
