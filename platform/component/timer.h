// Time as the modules see it. Timer and clock are found by contract ID, so a test can drive them by hand.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/observer.h"

namespace nalto {

inline constexpr std::string_view TimerContractId = PLATFORM_CONTRACT("timer;1");
inline constexpr std::string_view ClockContractId = PLATFORM_CONTRACT("clock;1");

// What a timer tells its observer; the subject is the timer.
inline constexpr std::string_view TimerTopic = "timer-callback";

enum class TimerType {
  OneShot,
  RepeatingSlack,  // The next delay starts when the observer has returned.
};

// Holds its observer while it is armed. Releasing the timer cancels it, and so does shutdown.
struct nsITimer : nsISupports {
  static constexpr InterfaceId<nsITimer> Iid{"5A1E94C7-E360-48BD-9F12-70D4A8C3B6E5"};

  // Arms the timer, in place of what it was armed for.
  virtual Result Init(nsIObserver* observer, uint32_t delay_ms, TimerType type) = 0;
  virtual Result Cancel() = 0;
};

struct IClock : nsISupports {
  static constexpr InterfaceId<IClock> Iid{"C94F2B60-17D3-4A85-BE09-4D6A31F7E8C2"};

  virtual Result GetNow(int64_t* microseconds) = 0;
};

// The clock service's time, in microseconds since 1970.
int64_t Now();

}  // namespace nalto
