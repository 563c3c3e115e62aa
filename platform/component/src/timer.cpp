/*
 * Provides observer timers on top of LoopTimer, and the system clock. Armed timers are listed in a
 * shared set, from which shutdown cancels them.
 */
#include "platform/component/timer.h"

#include <prtime.h>

#include <set>

#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/src/lifetime.h"

namespace nalto {
namespace {

class Timer;

// Never destroyed, so a timer that outlives the runtime can still remove itself.
std::set<Timer*>& ArmedTimers() {
  static auto* const timers = new std::set<Timer*>;
  return *timers;
}

class Timer final : public Implements<nsITimer> {
 public:
  ~Timer() override { ArmedTimers().erase(this); }

  Result Init(nsIObserver* observer, uint32_t delay_ms, TimerType type) override {
    if (!observer) return Result::NullPointer;
    if (!IsMainThread()) return Result::NotAvailable;
    delay_ = std::chrono::milliseconds(delay_ms);
    type_ = type;
    ArmedTimers().insert(this);
    timer_.Start(delay_);
    observer_ = observer;
    return Result::Ok;
  }

  Result Cancel() override {
    ArmedTimers().erase(this);
    timer_.Stop();
    observer_ = nullptr;
    return Result::Ok;
  }

 private:
  void Fire() {
    // The observer may cancel, re-arm or release this timer from inside the call.
    const Ref<Timer> keep_alive(this);
    const Ref<nsIObserver> observer = observer_;
    // Disarmed before the call, so that the observer can arm the timer again with Init.
    if (type_ == TimerType::OneShot) Cancel();
    observer->Observe(this, TimerTopic, {});
    // The delay counts from the end of the call: at 100 ms, an observer that takes 30 ms is called
    // about every 130 ms.
    if (observer_ && type_ == TimerType::RepeatingSlack) timer_.Start(delay_);
  }

  LoopTimer timer_{[this] { Fire(); }};
  Ref<nsIObserver> observer_;
  std::chrono::milliseconds delay_{};
  TimerType type_ = TimerType::OneShot;
};

class SystemClock final : public Implements<IClock> {
 public:
  Result GetNow(int64_t* microseconds) override { return Answer(microseconds, PR_Now()); }
};

}  // namespace

void RegisterTimeComponents() {
  ComponentManager().RegisterFactory({}, TimerContractId, NewGenericFactory(Construct<Timer>));
  ComponentManager().RegisterFactory({}, ClockContractId, NewGenericFactory(Construct<SystemClock>));
}

// Starts from the front each time, because Cancel changes the set. The temporary reference matters
// when the observer holds the timer's last one.
void CancelAllTimers() {
  while (!ArmedTimers().empty()) Ref(*ArmedTimers().begin())->Cancel();
}

// Asks the registered clock first, so a substitute takes effect everywhere; without a working one
// it reads the system time.
int64_t Now() {
  int64_t now = 0;
  const auto clock = GetService<IClock>(ClockContractId);
  return clock && Succeeded(clock->GetNow(&now)) ? now : PR_Now();
}

}  // namespace nalto
