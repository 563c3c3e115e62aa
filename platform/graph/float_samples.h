// For the PCM formats of 32-bit floats, which differ only in their full scale.
#pragma once

#include <cstring>
#include <span>

namespace nalto {

// The bytes need not be aligned.
inline void ScaleFloats(std::span<char> bytes, float factor) {
  if (factor == 1) return;
  for (; bytes.size() >= sizeof(float); bytes = bytes.subspan(sizeof(float))) {
    float sample = 0;
    std::memcpy(&sample, bytes.data(), sizeof sample);
    sample *= factor;
    std::memcpy(bytes.data(), &sample, sizeof sample);
  }
}

}  // namespace nalto
