/*
 * Loads the installed library at run time and drives it through its C interface. The fixture opens
 * it and lets NP_GetEntryPoints fill a function table; the tests then call through that table, or
 * look up an export by name. AnswersFor makes the same round of calls for a live, a destroyed and
 * a null instance, so that only the expected error code differs.
 */
#include <dlfcn.h>

#include "platform/component/owned.h"
#include "platform/testing/runtime_test.h"
#include "plugin/src/npapi.h"

namespace nalto::plugin {
namespace {

// Plays the browser: it knows the library only by its exports.
class PluginTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_) << dlerror();
    ASSERT_EQ(Export<decltype(NP_GetEntryPoints)>("NP_GetEntryPoints")(&plugin_), 0);
  }

  // Function is a function type taken from a declaration in npapi.h, so the compiler checks the
  // arguments of each call against it.
  template <class Function>
  Function* Export(const char* name) {
    return reinterpret_cast<Function*>(dlsym(library_.get(), name));
  }

  NPError Create(NPP instance) { return plugin_.create(nullptr, instance, 1, 0, nullptr, nullptr, nullptr); }

  // The answers of the calls that need an object.
  std::vector<int> AnswersFor(NPP instance) {
    // These three return nothing; the check is that they come back at all, even without an object.
    plugin_.stream_as_file(instance, nullptr, "file");
    plugin_.print(instance, nullptr);
    plugin_.url_notify(instance, "url", 0, nullptr);
    // These three answers are the same with and without an object, so they are checked here and
    // not returned.
    EXPECT_EQ(plugin_.write_ready(instance, nullptr), 0x0FFFFFFF);
    EXPECT_EQ(plugin_.write(instance, nullptr, 5, 1000, nullptr), 1000);
    EXPECT_EQ(plugin_.handle_event(instance, nullptr), 0);
    NPWindow window{this};
    return {plugin_.set_window(instance, &window), plugin_.new_stream(instance, nullptr, nullptr, 0, nullptr),
            plugin_.destroy_stream(instance, nullptr, 0), plugin_.get_value(instance, 1, nullptr),
            plugin_.set_value(instance, 1, nullptr)};
  }

  Owned<void, dlclose> library_{dlopen((InstallFolder() / "lib/npNaltoPlugin.so").c_str(), RTLD_NOW)};
  // The 77 and the pointer are marks that show whether NP_GetEntryPoints leaves these two fields
  // alone.
  NPPluginFuncs plugin_{.size = 77, .browser_owned = this};
};

TEST_F(PluginTest, FillsOnlyItsOwnEntriesOfTheTable) {
  EXPECT_EQ(plugin_.version, 18);
  EXPECT_EQ(plugin_.size, 77);
  EXPECT_EQ(plugin_.browser_owned, this);
  EXPECT_EQ(Export<decltype(NP_GetEntryPoints)>("NP_GetEntryPoints")(nullptr), 3);
}

TEST_F(PluginTest, StartsOnlyForABrowserThatItUnderstands) {
  const auto initialize = Export<decltype(NP_Initialize)>("NP_Initialize");
  // The second case is wrong twice, with major version 1 and a size of 172; its answer of 8 shows
  // that the version is judged before the size.
  const struct {
    NPBrowserFuncs browser;
    int answer;
  } cases[] = {{{176, 0x0100}, 8}, {{172, 0x0100}, 8}, {{172, 0x0013}, 3}, {{176, 0x0013}, 0}};
  for (const auto& each : cases) EXPECT_EQ(initialize(&each.browser), each.answer);
  EXPECT_EQ(initialize(nullptr), 3);
  EXPECT_EQ(Export<decltype(NP_Shutdown)>("NP_Shutdown")(), 0);
}

TEST_F(PluginTest, AnInstanceWorksFromItsCreationToItsDestruction) {
  NPInstance instance{};
  ASSERT_EQ(Create(&instance), 0);
  NPWindow without_handle{};
  EXPECT_EQ(plugin_.set_window(&instance, nullptr), 1);
  EXPECT_EQ(plugin_.set_window(&instance, &without_handle), 0);
  EXPECT_THAT(AnswersFor(&instance), testing::Each(0));

  EXPECT_EQ(plugin_.destroy(&instance, nullptr), 0);
  EXPECT_EQ(instance.plugin_data, nullptr);
  // The instance itself still exists but has lost its object, which gives 1, where a null instance
  // gives 2.
  EXPECT_THAT(AnswersFor(&instance), testing::Each(1));
  EXPECT_EQ(plugin_.destroy(&instance, nullptr), 0);
}

TEST_F(PluginTest, RefusesANullInstance) {
  EXPECT_EQ(Create(nullptr), 2);
  EXPECT_EQ(plugin_.destroy(nullptr, nullptr), 2);
  EXPECT_THAT(AnswersFor(nullptr), testing::Each(2));
}

}  // namespace
}  // namespace nalto::plugin
