/*
 * Checks that the graph module creates no node for a type name that it does not know.
 */
#include "platform/graph/media_graph.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

struct GraphModule : test::RuntimeTest {
  GraphModule() : RuntimeTest({"graph"}) {}
};

TEST_F(GraphModule, KnowsNoOtherNodeTypes) { EXPECT_FALSE(CreateInstance<IMediaNode>(NodeContractId("mixer"))); }

}  // namespace
}  // namespace nalto
