// What became of playing something.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/src/failure.h"

namespace nalto::host {

// Played without a seek, in milliseconds from the start of the programme.
struct Stretch {
  bool operator==(const Stretch&) const = default;

  uint64_t start;
  uint64_t end;
};

// The viewing history stores these numbers as the reason for leaving.
enum class Ending : uint8_t {
  Finished = 0,       // The source came to its end.
  LengthReached = 1,  // See --length.
  Quit = 2,           // By the key, by closing the window, or by a signal.
  Failed = 3,
};

struct Viewing {
  // Failing is no exception until the caller makes it one, since what was played before still counts.
  void ThrowIfFailed() const {
    if (failure) throw Failure(*failure);
  }

  std::vector<Stretch> stretches;
  Ending ending = Ending::Finished;
  std::optional<Failure> failure;
};

}  // namespace nalto::host
