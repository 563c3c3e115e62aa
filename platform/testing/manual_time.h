// Time driven by hand. It takes the place of the runtime's timer and clock, so make it before the components
// under test.
#pragma once

#include <chrono>
#include <optional>

#include "platform/component/ref.h"

namespace nalto::test {

class ManualTime {
 public:
  // The start is in microseconds since 1970; by default noon, UTC, on 15 January 2025.
  explicit ManualTime(int64_t start = 1'736'942'400'000'000);
  ~ManualTime();

  // Moves the clock on, firing each timer at its own moment and running the work that it posts.
  void Advance(std::chrono::milliseconds span);

  // How long until the next timer fires, if one is armed.
  std::optional<std::chrono::milliseconds> NextDelay() const;

 private:
  class Clock;
  class Timer;

  Ref<Clock> clock_;
};

}  // namespace nalto::test
