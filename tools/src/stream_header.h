// The header stream of a stored programme: what it consists of, and the index by which players seek.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nalto::pack {

inline constexpr int NewestHeaderVersion = 3;

struct IndexEntry {
  uint64_t time_ms = 0;
  uint64_t audio_sample = 0;
  uint64_t audio_offset = 0;
  uint64_t picture = 0;
  uint64_t video_offset = 0;
};

struct StreamHeader {
  int version = NewestHeaderVersion;
  std::string audio_urn;
  std::string video_urn;
  uint64_t duration_ms = 0;
  uint64_t rate_numerator = 0;
  uint64_t rate_denominator = 0;
  std::vector<IndexEntry> index;
};

// Thins out an index that has more entries than a header can hold. Throws when a value does not fit its
// field.
std::string Serialize(const StreamHeader& header);

}  // namespace nalto::pack
