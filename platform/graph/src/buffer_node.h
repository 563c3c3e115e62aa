// "buffer": pushed frames wait in it until they are pulled, which they can be at once. When it holds
// "max_size" frames, the oldest "lift_count" of them make way for the next.
#pragma once

#include <algorithm>
#include <deque>

#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"

namespace nalto {

class BufferNode final : public FilterNode<IBufferControl> {
 public:
  Result AddedToGraph(IMediaGraph*, IValueBag* parameters) override {
    max_size_ = std::max(Lookup<uint32_t>(parameters, u"max_size").value_or(UINT32_MAX), 1u);
    lift_count_ = std::clamp(Lookup<uint32_t>(parameters, u"lift_count").value_or(1), 1u, max_size_);
    return Reset();
  }
  Result RemovedFromGraph() override { return Reset(); }

  Result ConsumeFrame(IMediaFrame* frame) override {
    if (frames_.size() == max_size_) frames_.erase(frames_.begin(), frames_.begin() + lift_count_);
    frames_.emplace_back(frame);
    return Result::Ok;
  }

  Result ProduceFrame(IMediaFrame** frame) override {
    if (frames_.empty()) return NoneAvailable(frame);
    TRY(frames_.front().CopyTo(frame));
    frames_.pop_front();
    return Result::Ok;
  }

  Result Reset() override {
    frames_.clear();
    return Result::Ok;
  }

 private:
  uint32_t max_size_ = UINT32_MAX;
  uint32_t lift_count_ = 1;
  std::deque<Ref<IMediaFrame>> frames_;
};

}  // namespace nalto
