// "burster": joins a port that must be pulled to one that must be pushed.
#pragma once

#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"

namespace nalto {

class BursterNode final : public FilterNode<IBursterControl> {
 public:
  Result Burst() override {
    const Ref<BursterNode> keep_alive(this);
    while (sink_) {
      const Ref<IMediaFrame> frame = Pull();
      if (!frame) return Result::Ok;
      TRY(Push(frame));
    }
    return Result::Failure;
  }
};

}  // namespace nalto
