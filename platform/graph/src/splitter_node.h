// "splitter": passes each frame pushed into it on to all of its sinks, in the order in which they connected.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/graph/node_base.h"

namespace nalto {

class SplitterNode final : public FilterNode<> {
 public:
  Result ConnectSink(ISinkPort* sink) override {
    sinks_.emplace_back(sink);
    return Result::Ok;
  }

  Result DisconnectSink(ISinkPort* sink) override {
    const Ref<ISinkPort> leaving = sink;
    std::erase(sinks_, sink);
    return Result::Ok;
  }

  Result ConsumeFrame(IMediaFrame* frame) override {
    // A sink may disconnect itself or others, or release this node, from inside the call.
    const Ref keep_alive(this);
    for (const Ref<ISinkPort>& sink : std::vector(sinks_)) {
      if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) sink->ConsumeFrame(frame);
    }
    return Result::Ok;
  }

 private:
  std::vector<Ref<ISinkPort>> sinks_;
};

}  // namespace nalto
