// Waiting for what the observer service says about one object.
#pragma once

#include <optional>
#include <string>

#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/observer.h"
#include "platform/component/text.h"

namespace nalto::host {

class Announcement final : public Implements<nsIObserver> {
 public:
  // Listens from now on, since the announcement may come from inside the call that sets it off.
  static Ref<Announcement> Expect(std::string_view topic, nsISupports* subject) {
    auto announcement = MakeRef<Announcement>();
    announcement->subject_ = Query<nsISupports>(subject);
    GetService<nsIObserverService>(ObserverServiceContractId)->AddObserver(announcement, topic);
    return announcement;
  }

  // Runs the event loop until it has come, and gives its data.
  std::string Wait() {
    RunUntil([this] { return data_.has_value(); });
    return data_.value_or("");
  }

  Result Observe(nsISupports* subject, std::string_view, std::u16string_view data) override {
    if (Query<nsISupports>(subject) == subject_) data_ = ToUtf8(data);
    return Result::Ok;
  }

 private:
  Ref<nsISupports> subject_;
  std::optional<std::string> data_;
};

}  // namespace nalto::host
