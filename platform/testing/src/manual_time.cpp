/*
 * Replaces the runtime's clock service and timer factory with ones whose time moves when Advance
 * is called. A single Clock holds the time and the list of armed timers; a Timer joins the list in
 * Init and leaves it in Cancel or on destruction. Advance sets the clock to the earliest due time
 * and fires that timer, until none is due within the span. The list holds plain pointers, while
 * the timers hold references to the clock, so the clock outlives them.
 */
#include "platform/testing/manual_time.h"

#include <algorithm>
#include <vector>

#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/timer.h"

namespace nalto::test {

// The clock service, the factory of the timers, and the observer that cancels them at shutdown.
class ManualTime::Clock final : public Implements<IClock, nsIFactory, nsIObserver> {
 public:
  explicit Clock(int64_t start) : now(start) {}

  Result GetNow(int64_t* microseconds) override { return Answer(microseconds, now); }
  Result CreateInstance(nsISupports*, const Id& iid, void** instance) override;
  Result Observe(nsISupports*, std::string_view, std::u16string_view) override;

  Timer* NextTimer() const;

  int64_t now;
  std::vector<Timer*> armed;  // In the order of arming, which settles ties.
};

class ManualTime::Timer final : public Implements<nsITimer> {
 public:
  explicit Timer(Clock* clock) : clock_(clock) {}
  ~Timer() override { std::erase(clock_->armed, this); }

  Result Init(nsIObserver* observer, uint32_t delay_ms, TimerType type) override {
    if (!observer) return Result::NullPointer;
    // A timer that is armed again moves to the end of the list, so it is not listed twice.
    std::erase(clock_->armed, this);
    clock_->armed.push_back(this);
    delay_ms_ = delay_ms;
    // Widened before the multiplication, because 32 bits of microseconds would overflow after
    // about 71 minutes.
    due_ = clock_->now + int64_t{delay_ms} * 1000;
    type_ = type;
    return Answer(&observer_, observer);
  }

  Result Cancel() override {
    std::erase(clock_->armed, this);
    return Answer(&observer_, nullptr);
  }

  void Fire() {
    // The local reference keeps the observer while Cancel clears the member. The timer is
    // cancelled or rearmed before the call, so whatever the observer does to it there stays in
    // force.
    const Ref<nsIObserver> observer = observer_;
    type_ == TimerType::OneShot ? Cancel() : Init(observer, delay_ms_, type_);
    observer->Observe(this, TimerTopic, {});
  }

  int64_t due() const { return due_; }

 private:
  const Ref<Clock> clock_;
  Ref<nsIObserver> observer_;
  uint32_t delay_ms_ = 0;
  int64_t due_ = 0;
  TimerType type_ = TimerType::OneShot;
};

Result ManualTime::Clock::CreateInstance(nsISupports*, const Id& iid, void** instance) {
  return MakeRef<Timer>(this)->QueryInterface(iid, instance);
}

// Cancel takes the timer off the list, which ends the loop. The reference held meanwhile matters
// if the observer that Cancel lets go owned the timer.
Result ManualTime::Clock::Observe(nsISupports*, std::string_view, std::u16string_view) {
  while (!armed.empty()) Ref(armed.front())->Cancel();
  return Result::Ok;
}

ManualTime::Timer* ManualTime::Clock::NextTimer() const {
  return armed.empty() ? nullptr : *std::ranges::min_element(armed, {}, &Timer::due);
}

ManualTime::ManualTime(int64_t start) : clock_(MakeRef<Clock>(start)) {
  ServiceManager().RegisterService(ClockContractId, static_cast<IClock*>(clock_));
  ComponentManager().RegisterFactory({}, TimerContractId, clock_);
  GetService<nsIObserverService>(ObserverServiceContractId)->AddObserver(clock_, ShutdownTopic);
}

ManualTime::~ManualTime() = default;

void ManualTime::Advance(std::chrono::milliseconds span) {
  const int64_t end = clock_->now + std::chrono::microseconds(span).count();
  for (;;) {
    // Posted work comes first, since it may arm or cancel timers. With a repeating timer of 10 ms,
    // a span of 25 fires it at 10 and 20 and leaves the clock at 25.
    RunUntilIdle();
    const Ref<Timer> next = clock_->NextTimer();
    if (!next || next->due() > end) break;
    clock_->now = next->due();
    next->Fire();
  }
  clock_->now = end;
}

std::optional<std::chrono::milliseconds> ManualTime::NextDelay() const {
  const Timer* next = clock_->NextTimer();
  if (!next) return std::nullopt;
  return std::chrono::milliseconds((next->due() - clock_->now) / 1000);
}

}  // namespace nalto::test
