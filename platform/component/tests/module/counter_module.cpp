/*
 * A loadable module whose component counts its own instances, so tests can see objects leak or the
 * module reload.
 */
#include "platform/component/implements.h"
#include "platform/component/module.h"
#include "platform/component/tests/counter.h"

namespace nalto {
namespace {

// Globals of the module, so they start from zero only when it is loaded anew.
int counters_alive = 0;
int counters_made = 0;

class Counter final : public Implements<ICounter> {
 public:
  Counter() {
    ++counters_alive;
    ++counters_made;
  }
  ~Counter() override { --counters_alive; }

  // Runs on a finished object, so a refused creation still raises counters_made.
  Result FailToStart() { return Result::Abort; }

  Result GetCounts(int* alive, int* made) override {
    *alive = counters_alive;
    return Answer(made, counters_made);
  }
};

constexpr ComponentInfo Components[] = {
    {"Counter", CounterClassId, CounterContractId, Construct<Counter>},
    {"Broken counter", {}, BrokenCounterContractId, Construct<Counter, &Counter::FailToStart>},
};

}  // namespace
}  // namespace nalto

NALTO_MODULE("counters", nalto::Components)
