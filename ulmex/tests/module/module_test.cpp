/*
 * Tests the loaded module from outside: each node type can be made by name and by class id with
 * the same result, and the shared library exposes a single symbol.
 */
#include "platform/graph/media_graph.h"
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto::ulmex {
namespace {

class MediaModule : public test::RuntimeTest {
 protected:
  MediaModule() : RuntimeTest({"ulmex"}) {}
};

TEST_F(MediaModule, MakesEachNodeTypeByItsContractAndByItsClassId) {
  const struct {
    std::string_view type;
    Id class_id;
  } rows[] = {
      {"avplayer", Id("63052030-76D8-40E5-8D50-6334EF5D3719")},
      {"sprite", Id("477BC5F1-7FE7-4648-A535-58C86026F5DB")},
      {"quicktime", Id("525D448C-8862-475A-A50B-440499AA38F7")},
      {"asf", Id("6A0C4A3D-E956-4DF2-896C-5FCD75EA3542")},
      {"directshow", Id("004DD385-DAB2-46D5-81BB-9E71A57D4819")},
      {"elastcp-player", Id("9350B412-4853-4BAE-8F93-CF0D499638C3")},
      {"p2p-live-player", Id("3A8449DC-2EAA-4908-BE17-38295D27C76D")},
  };
  for (const auto& [type, class_id] : rows) {
    SCOPED_TRACE(type);
    Ref<IMediaNode> by_contract;
    Ref<IMediaNode> by_class;
    ASSERT_OK(CreateInstance(NodeContractId(type), by_contract));
    ASSERT_OK(ComponentManager().CreateInstance(class_id, nullptr, IMediaNode::Iid, by_class.OutVoid()));
    // typeid on a reference to a polymorphic type gives the dynamic type, so concrete node classes
    // can be told apart behind the shared interface.
    const auto class_of = [](const IMediaNode& node) { return typeid(node).name(); };
    EXPECT_STREQ(class_of(*by_class), class_of(*by_contract));
    // Detach gives up the reference without releasing it, so this Release must drop the last one.
    // A higher count would mean that making the node left a reference behind.
    EXPECT_EQ(by_contract.Detach()->Release(), 0u);
  }
}

TEST_F(MediaModule, ExportsOnlyItsEntry) {
  const test::ProgramOutput symbols = test::RunProgram(
      {"nm", "--dynamic", "--defined-only", "--format=just-symbols", InstallFolder() / "lib/ulmex.so"});
  // nm prints one name a line, so an extra symbol fails this too.
  EXPECT_EQ(symbols.out, "NSGetModule\n");
}

}  // namespace
}  // namespace nalto::ulmex
