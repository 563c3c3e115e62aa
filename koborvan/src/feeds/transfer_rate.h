// The speed of a download, as a moving average that weighs each new second by a tenth.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace nalto::koborvan {

class TransferRate {
 public:
  // Takes the bytes that the transfer has brought so far and the time in microseconds. True if it has worked
  // out a new rate, which it does at most once a second.
  bool Update(int64_t bytes, int64_t now) {
    constexpr double Weight = 0.1;
    if (!last_time_) last_time_ = now;
    const double seconds = (now - *last_time_) / 1e6;
    if (seconds < 1) return false;

    average_ = (1 - Weight) * average_ + Weight * std::max<int64_t>(bytes - last_bytes_, 0) / seconds;
    last_bytes_ = bytes;
    last_time_ = now;
    return true;
  }

  uint32_t bytes_per_second() const {
    return std::min<double>(average_, std::numeric_limits<uint32_t>::max());
  }

 private:
  double average_ = 0;
  int64_t last_bytes_ = 0;
  std::optional<int64_t> last_time_;
};

}  // namespace nalto::koborvan
