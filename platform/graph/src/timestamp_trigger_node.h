// "timestamp-trigger": tells, in order of time, of each registered time that the frames pulled through it
// reach or jump over. When the timestamps go back, the times that then lie ahead will be told again.
#pragma once

#include <deque>
#include <map>

#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"

namespace nalto {

class TimestampTriggerNode final : public FilterNode<ITimestampTriggerControl> {
 public:
  Result RemovedFromGraph() override { return ClearTriggers(); }
  Result ProduceFrame(IMediaFrame** frame) override;

  Result AddTrigger(ITriggerObserver* observer, uint64_t time, std::string_view name, nsISupports* context,
                    uint32_t flags, std::string& trigger_id) override;
  Result ClearTriggers() override;

 private:
  struct Trigger {
    Ref<ITriggerObserver> observer;
    std::string name;
    Ref<nsISupports> context;
  };

  void CollectDue(uint64_t timestamp);

  std::multimap<uint64_t, Trigger> triggers_;
  // Passed but not told yet. They wait here because an observer may change the triggers.
  std::deque<std::pair<uint64_t, Trigger>> due_;
  std::optional<uint64_t> last_timestamp_;
  uint64_t added_count_ = 0;
};

}  // namespace nalto
