// Writes a media file as a live stream, with clocks in microseconds. See docs/stream-format.md.
#pragma once

#include <filesystem>
#include <string>

namespace nalto::pack {

struct LiveJob {
  std::filesystem::path input;
  std::filesystem::path output;
  bool plain = false;    // As a station sends it; otherwise escape-coded.
  std::string metadata;  // Repeated at each seek point, for those who join late.
};

void PackLive(const LiveJob& job);

}  // namespace nalto::pack
