/*
 * Tests the runtime with the counter module loaded: creation by contract and class, services,
 * failures, shutdown and reloading. The module's own counts are the evidence, as alive shows what
 * is still held and made shows what was ever constructed. A test often keeps one counter as a
 * witness, through which it can read the counts after other objects are gone.
 */
#include "platform/testing/runtime_test.h"

#include "platform/component/implements.h"
#include "platform/component/observer.h"
#include "platform/component/tests/counter.h"
#include "platform/component/timer.h"

namespace nalto {
namespace {

using testing::ElementsAre;

std::pair<int, int> AliveAndMade(ICounter* counter) {
  std::pair<int, int> counts;
  counter->GetCounts(&counts.first, &counts.second);
  return counts;
}

class ModuleTest : public test::RuntimeTest {
 protected:
  ModuleTest() : RuntimeTest({"counter_module"}) {}
};

TEST_F(ModuleTest, CreatesComponentsByContractAndByClassAndServicesOnce) {
  const auto counter = CreateInstance<ICounter>(CounterContractId);
  ASSERT_TRUE(counter);
  Ref<ICounter> by_class;
  ASSERT_OK(ComponentManager().CreateInstance(CounterClassId, nullptr, ICounter::Iid, by_class.OutVoid()));
  EXPECT_EQ(GetService<ICounter>(CounterContractId), GetService<ICounter>(CounterContractId));
  // Two created instances and one service, which both GetService calls share.
  EXPECT_EQ(AliveAndMade(counter), std::pair(3, 3));
}

TEST_F(ModuleTest, AFailedCreationLeavesNoObjectBehind) {
  const auto witness = CreateInstance<ICounter>(CounterContractId);
  Ref<ICounter> counter;
  Ref<nsITimer> timer;
  EXPECT_EQ(CreateInstance("unknown", counter), Result::NotRegistered);
  EXPECT_EQ(GetService(BrokenCounterContractId, counter), Result::Abort);
  EXPECT_EQ(CreateInstance(CounterContractId, timer), Result::NoInterface);
  EXPECT_EQ(ComponentManager().CreateInstanceByContractID(CounterContractId, witness, ICounter::Iid,
                                                          counter.OutVoid()),
            Result::NoAggregation);
  // Made are the witness, the broken counter and the one that was asked for nsITimer. The unknown
  // contract and the refused aggregation construct nothing.
  EXPECT_EQ(AliveAndMade(witness), std::pair(1, 3));

  EXPECT_EQ(runtime_.LoadModule("missing"), Result::NotAvailable);
  EXPECT_THAT(runtime_.load_error(), testing::HasSubstr("missing.so"));
}

TEST_F(ModuleTest, AServiceThatAsksForItselfWhileStartingIsRefused) {
  struct Narcissus final : Implements<nsISupports> {
    Result Init() {
      Ref<nsISupports> self;
      // The service is not yet available while Init runs, so this fails, and Init passes the
      // failure on to the outer GetService.
      return GetService("narcissus", self);
    }
  };
  ComponentManager().RegisterFactory({}, "narcissus",
                                     NewGenericFactory(Construct<Narcissus, &Narcissus::Init>));
  Ref<nsISupports> service;
  EXPECT_EQ(GetService("narcissus", service), Result::NotAvailable);
}

TEST_F(ModuleTest, ShutdownTellsObserversAndThenLetsGoOfEverything) {
  const auto witness = CreateInstance<ICounter>(CounterContractId);
  const auto observers = GetService<nsIObserverService>(ObserverServiceContractId);
  const auto timer = CreateInstance<nsITimer>(TimerContractId);
  std::vector<std::string> calls;
  const auto holding_a_counter = [&](const char* name) {
    // The closure owns a counter, so the alive count shows whether its observer has been let go.
    // The service lookup shows that services still work while observers are being told.
    return MakeObserver([&calls, name, held = CreateInstance<ICounter>(CounterContractId)](auto, auto) {
      calls.emplace_back(GetService<ICounter>(CounterContractId) ? name : "no service");
    });
  };
  {
    const Ref<nsIObserver> removed = holding_a_counter("removed");
    // Registered first, so it removes the next observer before that one's turn. It also holds the
    // observer service that holds it, a cycle that shutdown has to break.
    observers->AddObserver(MakeObserver([=](auto topic, auto) { observers->RemoveObserver(removed, topic); }),
                           ShutdownTopic);
    observers->AddObserver(removed, ShutdownTopic);
  }
  observers->AddObserver(holding_a_counter("shutdown"), ShutdownTopic);
  observers->AddObserver(holding_a_counter("other topic"), "other");
  // The loop never runs here, so the timer stays armed and shutdown must make it release its
  // observer.
  timer->Init(holding_a_counter("timer"), 0, TimerType::RepeatingSlack);

  runtime_.Shutdown();
  EXPECT_THAT(calls, ElementsAre("shutdown"));
  // Only the witness is left: the four observers' counters and the service are gone.
  EXPECT_EQ(AliveAndMade(witness).first, 1);
  EXPECT_FALSE(GetService<ICounter>(CounterContractId));
  EXPECT_EQ(Post([] {}), Result::NotAvailable);
}

// Each pass ends by destroying its runtime. Counts of (1, 1) on the second pass mean the module
// was really unloaded, as its globals would otherwise carry on to 2 made.
TEST(Runtime, AnUnloadableModuleStartsAfreshInTheNextRuntime) {
  for (int start = 0; start < 2; ++start) {
    Runtime runtime;
    ASSERT_OK(runtime.LoadModule("counter_module"));
    EXPECT_EQ(AliveAndMade(GetService<ICounter>(CounterContractId)), std::pair(1, 1));
  }
}

}  // namespace
}  // namespace nalto
