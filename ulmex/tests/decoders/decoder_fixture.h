// A decoder node in a graph, behind a source. The graph and the source can call back into the test, as a
// player does.
#pragma once

#include <deque>
#include <functional>

#include "platform/testing/clip.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/wiring.h"

namespace nalto::ulmex {

class Surroundings final : public Implements<IMediaGraph, OutputPort> {
 public:
  Result OnNodeEvent(IMediaNode*, IValueBag* event) override {
    events.emplace_back(event);
    if (on_event) on_event();
    return Result::Ok;
  }

  Result ProduceFrame(IMediaFrame** frame) override {
    if (frames.empty()) return NoneAvailable(frame);
    frames.front().CopyTo(frame);
    frames.pop_front();
    if (on_pull) on_pull();
    return Result::Ok;
  }

  std::deque<Ref<IMediaFrame>> frames;
  std::vector<Ref<IValueBag>> events;
  std::function<void()> on_event;
  std::function<void()> on_pull;
};

template <class Node>
class DecoderFixture : public testing::Test {
 protected:
  DecoderFixture() { Start(); }

  void Start(IValueBag* parameters = nullptr) {
    around_ = MakeRef<Surroundings>();
    node_ = MakeRef<Node>();
    EXPECT_OK(node_->AddedToGraph(around_, parameters));
    EXPECT_OK(node_->ConnectSource(around_));
  }

  void Feed(std::string data, IValueBag* info = nullptr) {
    around_->frames.push_back(test::MakeFrame(std::move(data), 0, info));
  }

  // Holds no reference to the node meanwhile.
  Ref<IMediaFrame> Pull() {
    Ref<IMediaFrame> frame;
    const Result result = node_->ProduceFrame(frame.Out());
    EXPECT_EQ(result, frame ? Result::Ok : Result::Failure);
    return frame;
  }

  std::vector<Ref<IMediaFrame>> PullAll() {
    std::vector<Ref<IMediaFrame>> frames;
    while (const Ref<IMediaFrame> frame = Pull()) frames.push_back(frame);
    return frames;
  }

  // What a player may do to the node from inside a call.
  std::vector<std::function<void()>> Interruptions() {
    return {[this] { node_->Reset(); }, [this] { node_->RemovedFromGraph(); },
            [this] {
              node_->DisconnectSource(around_);
              node_->RemovedFromGraph();
              node_ = nullptr;
            }};
  }

  void ExpectInterruptedPullsToGiveNothing(const std::string& stream) {
    for (const auto& interruption : Interruptions()) {
      Start();
      Feed(stream);
      around_->on_pull = interruption;
      EXPECT_FALSE(Pull());
      EXPECT_FALSE(node_ && Pull());
      EXPECT_THAT(around_->events, testing::IsEmpty());
    }
  }

  void ExpectGarbageToGiveOneEvent(std::string_view type, int32_t code) {
    for (const auto& interruption : Interruptions()) {
      Start();
      Feed(std::string(100'000, 'x'));
      around_->on_event = interruption;
      EXPECT_FALSE(Pull());
      ASSERT_EQ(around_->events.size(), 1);
      EXPECT_EQ(Lookup<std::string>(around_->events[0], u"type"), type);
      EXPECT_EQ(Lookup<int32_t>(around_->events[0], u"error_code"), code);
    }
  }

  Ref<Surroundings> around_;
  Ref<Node> node_;
};

}  // namespace nalto::ulmex
