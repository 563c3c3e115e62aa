// The bytes of a media file, wherever they lie. Each track reads them at its own place, and perhaps on its
// own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/component/result.h"

namespace nalto::media {

class Medium {
 public:
  virtual ~Medium() = default;

  // Waits for at least one byte, and gives how many it has read: none at the end, or if they cannot be had.
  virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) = 0;
  virtual std::optional<uint64_t> Size() = 0;

  // While it is set, reads give up instead of waiting.
  virtual void SetInterrupted(bool /*interrupted*/) {}

  bool ReadWhole(uint64_t offset, std::span<uint8_t> buffer);
};

// Takes the path of a regular file, or a file, http or https URL.
Result OpenMedium(const std::string& location, std::shared_ptr<Medium>& medium);

}  // namespace nalto::media
