// What most nodes share. Each class stands in an Implements list in place of its interface, and a node
// overrides only what it does differently.
#pragma once

#include "platform/component/implements.h"
#include "platform/graph/media_graph.h"

namespace nalto {

// Clears an out parameter and fails: the answer when there is no frame or no such port.
template <class T>
Result NoneAvailable(T** out) {
  if (out) *out = nullptr;
  return Result::Failure;
}

// A node that has no ports and needs nothing of its graph.
class NodeBase : public IMediaNode {
 public:
  Result AddedToGraph(IMediaGraph*, IValueBag*) override { return Result::Ok; }
  Result RemovedFromGraph() override { return Result::Ok; }
  Result GetSource(IValueBag*, ISourcePort** port) override { return NoneAvailable(port); }
  Result GetSink(IValueBag*, ISinkPort** port) override { return NoneAvailable(port); }
};

// An output for one sink, which refuses a second. It gives nothing to a pull.
template <class Interface = ISourcePort>
class BasicOutputPort : public Interface {
 public:
  Result ConnectSink(ISinkPort* sink) override {
    if (sink_) return Result::Failure;
    sink_ = sink;
    return Result::Ok;
  }
  Result DisconnectSink(ISinkPort*) override {
    sink_ = nullptr;
    return Result::Ok;
  }
  Result ProduceFrame(IMediaFrame** frame) override { return NoneAvailable(frame); }

  // The answer to GetSource: this port, unless it is taken.
  Result OfferOutput(ISourcePort** port) {
    return sink_ ? NoneAvailable(port) : Ref<ISourcePort>(this).CopyTo(port);
  }

  // Fails without a sink. The sink may disconnect from inside the call.
  Result Push(IMediaFrame* frame) { return sink_ ? Ref(sink_)->ConsumeFrame(frame) : Result::Failure; }

 protected:
  Ref<ISinkPort> sink_;
};

using OutputPort = BasicOutputPort<>;

// An input for one source; a later one takes its place. It refuses what is pushed.
class InputPort : public ISinkPort {
 public:
  Result ConnectSource(ISourcePort* source) override {
    source_ = source;
    return Result::Ok;
  }
  Result DisconnectSource(ISourcePort*) override {
    source_ = nullptr;
    return Result::Ok;
  }
  Result ConsumeFrame(IMediaFrame*) override { return Result::Failure; }

  // The answer to GetSink: this port, unless it is taken.
  Result OfferInput(ISinkPort** port) {
    return source_ ? NoneAvailable(port) : Ref<ISinkPort>(this).CopyTo(port);
  }

  // The source's next frame; null when there is none now. The source may be disconnected from inside the
  // call.
  Ref<IMediaFrame> Pull() {
    Ref<IMediaFrame> frame;
    if (!source_ || Failed(Ref(source_)->ProduceFrame(frame.Out()))) return nullptr;
    return frame;
  }

 protected:
  Ref<ISourcePort> source_;
};

// A node that is its own one input and one output.
template <class... Controls>
class FilterNode : public Implements<NodeBase, OutputPort, InputPort, Controls...> {
 public:
  Result GetSource(IValueBag*, ISourcePort** port) override { return this->OfferOutput(port); }
  Result GetSink(IValueBag*, ISinkPort** port) override { return this->OfferInput(port); }
};

}  // namespace nalto
