/*
 * Checks who undoes what when nodes and ports are wired together. A ChildNodeRef must remove its
 * node exactly once for each insertion that succeeded, and a PortConnection must free both ports
 * when it is replaced or refused. FussyNode supplies the refusals and counts removals, while a
 * queue source and recording sinks show where frames really go.
 */
#include "ulmex/include/wiring.h"

#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto::ulmex {
namespace {

// Refuses what it is told to, and counts its removals.
class FussyNode final : public FilterNode<> {
 public:
  Result AddedToGraph(IMediaGraph*, IValueBag* parameters) override {
    // Parameters without a type, or none at all, are accepted.
    return Lookup<std::string>(parameters, u"type") == "bad" ? Result::InvalidArgument : Result::Ok;
  }
  Result RemovedFromGraph() override { return Answer(&removals, removals + 1); }
  // Refuses each source, so a link to this node fails at the sink's side.
  Result ConnectSource(ISourcePort*) override { return Result::Unexpected; }

  int removals = 0;
};

class WiringTest : public test::RuntimeTest {};

TEST_F(WiringTest, AChildIsRemovedOnceAndOnlyIfItWasAdded) {
  const auto node = MakeRef<FussyNode>();
  {
    ChildNodeRef child;
    EXPECT_EQ(child.InsertOwnNode(node, nullptr, MakeTypeBag("bad")), Result::InvalidArgument);
    EXPECT_FALSE(child);
    ASSERT_OK(child.InsertOwnNode(node, nullptr, nullptr));
    EXPECT_EQ(node->removals, 0);
    // The old child is removed even though no new one could be made, which is why the count goes
    // up to 1.
    EXPECT_EQ(child.CreateHostNode("unknown", nullptr, nullptr), Result::Failure);
    EXPECT_EQ(node->removals, 1);
    // This insertion is undone by the end of the block, which brings the count to 2.
    ASSERT_OK(child.InsertOwnNode(node, nullptr, nullptr));
  }
  EXPECT_EQ(node->removals, 2);
}

TEST_F(WiringTest, AHostNodeIsFoundByItsTypeWord) {
  // The type word given to CreateHostNode is matched with the part after "type=" in the registered
  // name.
  ComponentManager().RegisterFactory({}, "@platform/vaz/medianode;type=fussy",
                                     NewGenericFactory(Construct<FussyNode>));
  ChildNodeRef child;
  EXPECT_OK(child.CreateHostNode("fussy", nullptr, nullptr));
  EXPECT_TRUE(Query<ISinkPort>(child));
}

TEST_F(WiringTest, ALinkThatIsReplacedOrRefusedLeavesThePortsFree) {
  const auto source = MakeRef<test::QueueSource>();
  const auto first = MakeRef<test::RecordingSink>();
  const auto second = MakeRef<test::RecordingSink>();
  PortConnection link;
  ASSERT_OK(link.Connect(source, nullptr, first, nullptr));
  // The source is still taken by link, so a second connection fails.
  EXPECT_EQ(PortConnection().Connect(source, nullptr, second, nullptr), Result::Failure);

  // The refused link has already given up the first sink. The source is left with no sink, so the
  // push below fails, and the later connection to the second sink can succeed.
  EXPECT_EQ(link.Connect(source, nullptr, MakeRef<FussyNode>(), nullptr), Result::Unexpected);
  EXPECT_EQ(source->Push(test::MakeFrame("lost")), Result::Failure);

  ASSERT_OK(link.Connect(source, nullptr, second, nullptr));
  EXPECT_OK(source->Push(test::MakeFrame("seen")));
  EXPECT_EQ(first->frames.size(), 0u);
  EXPECT_EQ(second->frames.size(), 1u);
}

}  // namespace
}  // namespace nalto::ulmex
