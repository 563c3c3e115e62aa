// The fixture for a generic node: one node, between a queue and a recorder.
#pragma once

#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto {

// Link records each connection in links_, and Unlink undoes them from both sides. Tests call
// Unlink from inside a frame's callback too, so it has to cope with being entered while the node
// is at work.
class NodeTest : public test::RuntimeTest {
 protected:
  NodeTest() : RuntimeTest({"graph"}) {}
  // The members of a derived fixture are gone by now, but links_ still holds references to their
  // ports.
  ~NodeTest() override { Unlink(); }

  void Create(std::string_view type, IValueBag* parameters = nullptr, IValueBag* input = nullptr,
              IValueBag* output = nullptr) {
    // Lets a test call Create again for each of its cases.
    Unlink();
    node_ = CreateInstance<IMediaNode>(NodeContractId(type));
    EXPECT_OK(node_->AddedToGraph(nullptr, parameters));
    Link(source_, nullptr, node_, input);
    Link(node_, output, sink_, nullptr);
  }

  void Link(IMediaNode* from, IValueBag* from_port, IMediaNode* to, IValueBag* to_port) {
    auto& [source, sink] = links_.emplace_back();
    ASSERT_OK(from->GetSource(from_port, source.Out()));
    ASSERT_OK(to->GetSink(to_port, sink.Out()));
    EXPECT_OK(source->ConnectSink(sink));
    EXPECT_OK(sink->ConnectSource(source));
  }

  void Unlink() {
    // The list is emptied before the first call, so a nested Unlink finds nothing to undo twice.
    for (const auto& [source, sink] : std::exchange(links_, {})) {
      sink->DisconnectSource(source);
      source->DisconnectSink(sink);
    }
    // node_ is null before the call, while the temporary keeps the node alive through it.
    if (node_) std::exchange(node_, nullptr)->RemovedFromGraph();
  }

  void Queue(std::initializer_list<uint64_t> timestamps) {
    for (const uint64_t timestamp : timestamps) source_->frames.push_back(test::MakeFrame("", timestamp));
  }

  // Also empties the record, so each call reports only the frames since the last one.
  std::vector<uint64_t> TakePushed() {
    std::vector<uint64_t> timestamps;
    for (const auto& frame : std::exchange(sink_->frames, {})) timestamps.push_back(TimestampOf(frame));
    return timestamps;
  }

  const Ref<test::QueueSource> source_ = MakeRef<test::QueueSource>();
  const Ref<test::RecordingSink> sink_ = MakeRef<test::RecordingSink>();
  Ref<IMediaNode> node_;
  std::vector<std::pair<Ref<ISourcePort>, Ref<ISinkPort>>> links_;
};

}  // namespace nalto
