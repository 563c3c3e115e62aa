// A node with two inputs, chosen by "name": it pulls frames from "input" when something is pushed into
// "clock".
#pragma once

#include "platform/graph/node_base.h"

namespace nalto {

template <class... Controls>
class ClockedNode : public FilterNode<Controls...> {
 public:
  Result GetSink(IValueBag* port_parameters, ISinkPort** port) final {
    const auto name = Lookup<std::string>(port_parameters, u"name");
    if (name == "input") return this->OfferInput(port);
    if (name == "clock") return clock_->OfferInput(port);
    return NoneAvailable(port);
  }

 protected:
  ClockedNode() { clock_->node = this; }
  ~ClockedNode() override { clock_->node = nullptr; }

  // Gets the timestamp of the frame that was pushed. The node stays alive throughout.
  virtual void Tick(uint64_t clock) = 0;

 private:
  class ClockPort final : public Implements<InputPort> {
   public:
    Result ConsumeFrame(IMediaFrame* frame) override {
      if (!node) return Result::Failure;
      Ref(node)->Tick(TimestampOf(frame));
      return Result::Ok;
    }

    ClockedNode* node = nullptr;  // Null once the port has outlived its node.
  };

  const Ref<ClockPort> clock_ = MakeRef<ClockPort>();
};

}  // namespace nalto
