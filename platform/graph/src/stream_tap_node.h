// "stream-tap": every frame that is pulled through its "master" output is first pushed out of its "tap"
// output.
#pragma once

#include "platform/graph/node_base.h"

namespace nalto {

class StreamTapNode final : public FilterNode<> {
 public:
  Result GetSource(IValueBag* port_parameters, ISourcePort** port) override {
    const auto type = Lookup<std::string>(port_parameters, u"type");
    if (type == "master") return OfferOutput(port);
    if (type == "tap") return tap_->OfferOutput(port);
    return NoneAvailable(port);
  }

  Result ProduceFrame(IMediaFrame** frame) override {
    const Ref<IMediaFrame> pulled = Pull();
    if (!pulled) return NoneAvailable(frame);
    tap_->Push(pulled);
    return pulled.CopyTo(frame);
  }

 private:
  class TapPort final : public Implements<OutputPort> {};

  const Ref<TapPort> tap_ = MakeRef<TapPort>();
};

}  // namespace nalto
