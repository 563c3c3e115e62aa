/*
 * Holds at most one early frame in waiting_ until the clock comes within lead_ of its timestamp.
 * The shortest gap between pushed frames predicts the next timestamp, and so whether a tick needs
 * to pull at all.
 */
#include "platform/graph/src/stream_syncer_node.h"

#include <algorithm>

namespace nalto {

Result StreamSyncerNode::Reset() {
  ++reset_count_;
  position_ = 0;
  waiting_ = nullptr;
  last_pushed_.reset();
  shortest_gap_.reset();
  return Result::Ok;
}

Result StreamSyncerNode::GetPosition(uint32_t* position) {
  return Answer(position, std::min<uint64_t>(position_, UINT32_MAX));
}

void StreamSyncerNode::Tick(uint64_t clock) {
  position_ = clock;
  const uint32_t resets = reset_count_;
  while (reset_count_ == resets) {
    // The pull that finds the input's end also ends a programme, so no pull comes sooner than it must.
    if (!waiting_ && IsDue(EarliestNextTimestamp())) {
      const Ref<IMediaFrame> pulled = Pull();
      // A frame pulled across a reset belongs to the old stream and is dropped.
      if (reset_count_ == resets) waiting_ = pulled;
    }
    if (!waiting_ || !IsDue(TimestampOf(waiting_))) return;

    const Ref<IMediaFrame> frame = std::move(waiting_);
    NotePushed(TimestampOf(frame));
    Push(frame);
  }
}

bool StreamSyncerNode::IsDue(uint64_t timestamp) const {
  // Comparing first keeps the unsigned subtraction from wrapping.
  return timestamp <= position_ || timestamp - position_ <= lead_;
}

uint64_t StreamSyncerNode::EarliestNextTimestamp() const {
  return last_pushed_.value_or(0) + shortest_gap_.value_or(0);
}

void StreamSyncerNode::NotePushed(uint64_t timestamp) {
  if (const auto last = std::exchange(last_pushed_, timestamp)) {
    // A timestamp that goes back counts as a gap of 0, after which the prediction is the last
    // timestamp itself.
    const uint64_t gap = timestamp - std::min(timestamp, *last);
    shortest_gap_ = std::min(gap, shortest_gap_.value_or(gap));
  }
}

}  // namespace nalto
