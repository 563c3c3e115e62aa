// The two ends and the graph of a node under test.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/graph/frame_base.h"
#include "platform/graph/node_base.h"

namespace nalto::test {

inline Ref<IMediaFrame> MakeFrame(std::string data, uint64_t timestamp = 0, IValueBag* info = nullptr) {
  return MakeRef<ByteFrame<>>(std::move(data), timestamp, info);
}

// Gives the queued frames to pulls; Push sends one to its sink.
class QueueSource final : public Implements<NodeBase, OutputPort> {
 public:
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }

  Result ProduceFrame(IMediaFrame** frame) override {
    if (frames.empty()) return NoneAvailable(frame);
    frames.front().CopyTo(frame);
    frames.pop_front();
    return Result::Ok;
  }

  std::deque<Ref<IMediaFrame>> frames;
};

// Keeps the frames pushed into it; Pull takes one from its source.
class RecordingSink final : public Implements<NodeBase, InputPort> {
 public:
  Result GetSink(IValueBag*, ISinkPort** port) override { return OfferInput(port); }

  Result ConsumeFrame(IMediaFrame* frame) override {
    frames.emplace_back(frame);
    if (on_frame) on_frame();
    return Result::Ok;
  }

  std::vector<Ref<IMediaFrame>> frames;
  std::function<void()> on_frame;
};

// Keeps the events of its nodes.
class RecordingGraph final : public Implements<IMediaGraph> {
 public:
  Result OnNodeEvent(IMediaNode*, IValueBag* event) override {
    events.emplace_back(event);
    return Result::Ok;
  }

  std::vector<Ref<IValueBag>> events;
};

}  // namespace nalto::test
