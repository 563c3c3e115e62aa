// The one format in which the host takes audio: 16-bit stereo at 48000 Hz.
#pragma once

#include <chrono>
#include <cstdint>

namespace nalto::host {

inline constexpr uint32_t SampleRate = 48000;
inline constexpr uint32_t Channels = 2;
inline constexpr uint32_t BytesPerMillisecond = SampleRate / 1000 * Channels * sizeof(int16_t);

// Pictures are shown from inside the pulls, so short frames make them move evenly. This length also divides
// that of an AAC frame, which leaves no remainder at the end of a stream.
inline constexpr uint32_t FrameSamples = 512;

constexpr std::chrono::nanoseconds PlayingTime(uint64_t bytes) {
  return std::chrono::nanoseconds(bytes * 1'000'000 / BytesPerMillisecond);
}

}  // namespace nalto::host
