/*
 * Compares each pulled frame's timestamp with the previous one, queues the triggers passed in
 * between, and tells their observers before handing the frame on. Triggers stay registered after
 * they are told, so they can come due again.
 */
#include "platform/graph/src/timestamp_trigger_node.h"

namespace nalto {

Result TimestampTriggerNode::ProduceFrame(IMediaFrame** frame) {
  // An observer may tear the graph down.
  const Ref<TimestampTriggerNode> keep_alive(this);
  const Ref<IMediaFrame> pulled = Pull();
  if (!pulled) return NoneAvailable(frame);

  CollectDue(TimestampOf(pulled));
  while (!due_.empty()) {
    // The entry leaves the queue before the call, because the observer may clear due_.
    const auto [time, trigger] = std::move(due_.front());
    due_.pop_front();
    trigger.observer->OnTrigger(time, trigger.name, trigger.context);
  }
  return pulled.CopyTo(frame);
}

void TimestampTriggerNode::CollectDue(uint64_t timestamp) {
  auto first = triggers_.begin();
  if (const auto last = std::exchange(last_timestamp_, timestamp)) {
    // After 49, a frame at 100 takes times above 49 up to 100. Going back to 50 then takes only
    // those at exactly 50.
    first = timestamp < *last ? triggers_.lower_bound(timestamp) : triggers_.upper_bound(*last);
  }
  due_.insert(due_.end(), first, triggers_.upper_bound(timestamp));
}

Result TimestampTriggerNode::AddTrigger(ITriggerObserver* observer, uint64_t time, std::string_view name,
                                        nsISupports* context, uint32_t flags, std::string& trigger_id) {
  if (!observer) return Result::NullPointer;
  if (flags != 0) return Result::InvalidArgument;
  triggers_.emplace(time, Trigger{observer, std::string(name), context});
  return Answer(&trigger_id, std::to_string(++added_count_));
}

Result TimestampTriggerNode::ClearTriggers() {
  triggers_.clear();
  due_.clear();
  return Result::Ok;
}

}  // namespace nalto
