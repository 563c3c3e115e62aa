// "pump": each frame pushed into its "clock" makes it push out what its "input" has by then. Taking
// everything, and not one frame a tick, means that no backlog can build up behind it.
#pragma once

#include "platform/graph/src/clocked_node.h"

namespace nalto {

class PumpNode final : public ClockedNode<> {
 private:
  void Tick(uint64_t) override {
    while (const Ref<IMediaFrame> frame = Pull()) Push(frame);
  }
};

}  // namespace nalto
