// The names of the component model: 128-bit IDs for interfaces and classes, and contract IDs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deployment.h"

// The full contract ID of a platform component, and of one of the system or its client application.
#define PLATFORM_CONTRACT(name) "@platform/" name
#define CLIENT_CONTRACT(name) NALTO_CONTRACT_HEAD name

namespace nalto {

class Id {
 public:
  constexpr Id() = default;

  // Takes the usual 8-4-4-4-12 hexadecimal form. A malformed constant does not compile.
  constexpr explicit Id(const char (&text)[37]) {
    for (const char letter : std::string_view(text)) {
      if (letter == '-') continue;
      high_ = high_ << 4 | low_ >> 60;
      low_ = low_ << 4 | DigitValue(letter);
    }
  }

  constexpr bool operator==(const Id&) const = default;

 private:
  static constexpr uint64_t DigitValue(char letter) {
    if (letter >= '0' && letter <= '9') return letter - '0';
    if (letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
    if (letter >= 'A' && letter <= 'F') return letter - 'A' + 10;
    std::abort();
  }

  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

}  // namespace nalto
