// What the fuzz targets share. Each defines Fuzz, and includes this header once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace nalto::fuzz {

void Fuzz(std::string_view input);

// A promise that must hold for every input.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

// The input cut as a network might cut it. Its last byte chooses the size, so any real file is a seed.
inline std::vector<std::string_view> Pieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  const size_t size = input.empty() ? 1 : 1 + static_cast<uint8_t>(input.back());
  for (size_t at = 0; at < input.size(); at += size) pieces.push_back(input.substr(at, size));
  return pieces;
}

}  // namespace nalto::fuzz

// NOLINTNEXTLINE(misc-definitions-in-headers): each target is one file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nalto::fuzz::Fuzz({reinterpret_cast<const char*>(data), size});
  return 0;
}
