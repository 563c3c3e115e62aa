// What the two decoder nodes share: their graph, the event that reports a failure to it, and care for pulls
// that are overtaken. A player may reset, remove or release a decoder from inside any call that it makes.
#pragma once

#include <string_view>

#include "platform/graph/node_base.h"

namespace nalto::ulmex {

class DecoderNode : public FilterNode<> {
 public:
  Result ProduceFrame(IMediaFrame** frame) final;

 protected:
  // The next frame; null when there is none now. The node stays alive throughout.
  virtual Ref<IMediaFrame> DecodeFrame() = 0;

  // For a reset or a removal: whatever the pull in progress has in hand is out of date.
  void AbandonPull() { ++generation_; }

  // Makes a call that leaves the node. False when the pull was abandoned meanwhile, and must end at once.
  template <class Call>
  bool CallOut(Call call) {
    const uint32_t generation = generation_;
    call();
    return generation == generation_;
  }

  // The source's next frame; null when there is none or the pull was abandoned.
  Ref<IMediaFrame> PullCurrent();

  // The pull must end after this.
  void ReportFailure(std::string_view event_type, int32_t code);

  Ref<IMediaGraph> graph_;

 private:
  uint32_t generation_ = 0;
};

}  // namespace nalto::ulmex
