/*
 * Tests posted work, timers and descriptor watchers on the event loop, and timers under manual
 * time. Callbacks append letters to a shared log_, so one string shows both what ran and in which
 * order. Most tests run the real loop until a condition holds or nothing is left to do.
 */
#include <unistd.h>

#include <thread>

#include "platform/component/timer.h"
#include "platform/testing/manual_time.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using namespace std::chrono_literals;

class EventLoopTest : public test::RuntimeTest {
 protected:
  // The caller must keep the result, since releasing the timer cancels it.
  Ref<nsITimer> StartTimer(char name, uint32_t delay_ms, TimerType type) {
    auto timer = CreateInstance<nsITimer>(TimerContractId);
    EXPECT_OK(timer->Init(MakeObserver([this, name](auto, auto) { log_ += name; }), delay_ms, type));
    return timer;
  }

  std::string log_;
};

TEST_F(EventLoopTest, PostedWorkRunsLaterInOrderAndOnlyOnTheMainThread) {
  Post([&] {
    log_ += 'a';
    // Posted while a turn is running, so it waits for the next one: the first turn logs "ab", the
    // second adds "c".
    Post([&] { log_ += 'c'; });
  });
  Post([&] { log_ += 'b'; });
  std::thread([&] { EXPECT_EQ(Post([&] { log_ += '!'; }), Result::NotAvailable); }).join();
  EXPECT_EQ(log_, "");
  RunOneTurn();
  EXPECT_EQ(log_, "ab");
  RunUntilIdle();
  EXPECT_EQ(log_, "abc");
}

TEST_F(EventLoopTest, WaitingEndsAtItsLimitOrWhenNothingCouldEndIt) {
  const auto never = [] { return false; };
  EXPECT_FALSE(RunUntil(never));
  // With a timer pending something could still happen, so this wait ends by its 1 ms limit and not
  // at once as above.
  const auto distant = StartTimer('x', UINT32_MAX, TimerType::OneShot);
  EXPECT_FALSE(RunUntil(never, 1ms));

  const auto due = StartTimer('d', 0, TimerType::OneShot);
  EXPECT_TRUE(RunUntil([&] { return log_ == "d"; }));
}

TEST_F(EventLoopTest, SleepsInItsFirstTurnEvenRightAfterAnotherRun) {
  RunUntilIdle();
  RunUntil([] { return true; }, 1min);
  const auto timer = StartTimer('t', 20, TimerType::OneShot);
  // False on the first check and true on the second, which leaves a single turn in which the 20 ms
  // timer can fire.
  RunUntil([turns = 0]() mutable { return turns++ > 0; }, 1min);
  EXPECT_EQ(log_, "t");
}

TEST_F(EventLoopTest, TimersRepeatUntilCancelledOrReleased) {
  const auto once = StartTimer('o', 0, TimerType::OneShot);
  const auto repeating = StartTimer('r', 0, TimerType::RepeatingSlack);
  const auto cancelled = StartTimer('c', 0, TimerType::OneShot);
  cancelled->Cancel();
  // The returned reference is dropped at once, so 'x' must never appear.
  StartTimer('x', 0, TimerType::OneShot);
  ASSERT_TRUE(RunUntil([&] { return log_.size() >= 4; }));
  EXPECT_THAT(log_, testing::MatchesRegex("or+"));
}

TEST_F(EventLoopTest, AWatcherMayBeDestroyedFromItsOwnCallback) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::optional<DescriptorWatcher> watcher;
  watcher.emplace(ends[0], [&](DescriptorWatcher::Events events) {
    // The next line still uses what the callback captured, so the callback has to outlive the
    // watcher that it destroys.
    watcher.reset();
    log_ += events.readable && !events.writable ? "readable" : "wrong";
  });
  ASSERT_OK(watcher->Watch({.readable = true}));
  // The pipe is still empty, and a watch alone must not keep the loop from counting as idle.
  RunUntilIdle();
  EXPECT_EQ(log_, "");

  ASSERT_EQ(write(ends[1], "x", 1), 1);
  EXPECT_TRUE(RunUntil([&] { return !watcher; }));
  EXPECT_EQ(log_, "readable");
  close(ends[0]);
  close(ends[1]);
}

TEST_F(EventLoopTest, ManualTimeFiresEachTimerAtItsMoment) {
  test::ManualTime time(1'000'000);
  const auto hourly = StartTimer('h', 3'600'000, TimerType::RepeatingSlack);
  const auto once = StartTimer('o', 5'400'000, TimerType::OneShot);
  time.Advance(59min);
  EXPECT_EQ(log_, "");
  EXPECT_EQ(time.NextDelay(), 1min);
  // Now at 120 minutes: the hourly timer fired at 60 and 120, the single one at 90. The clock
  // reads the initial 1 s plus 7,200 s, in microseconds.
  time.Advance(61min);
  EXPECT_EQ(log_, "hoh");
  EXPECT_EQ(Now(), 7'201'000'000);
}

}  // namespace
}  // namespace nalto
