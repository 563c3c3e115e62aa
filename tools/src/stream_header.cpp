/*
 * Lays out a StreamHeader as bytes: a preamble with a mark, the version and the total size, then
 * the URNs, duration, picture rate and index. The parts are built from Field, which throws when a
 * value needs more bytes than its field has.
 */
#include "tools/src/stream_header.h"

#include <stdexcept>

namespace nalto::pack {
namespace {

constexpr size_t MaxIndexEntries = UINT16_MAX;
constexpr size_t PreambleSize = 8;
constexpr uint32_t MillisecondsPerSecond = 1000;

// A big-endian field of that many bytes.
std::string Field(int size, uint64_t value, const char* meaning = "") {
  // Fields must stay shorter than eight bytes, as a shift by 64 is undefined. In two bytes 65535
  // fits, and 65536 leaves a 1 and throws.
  if (value >> 8 * size != 0) throw std::runtime_error(std::string(meaning) + " is too large for the header");
  std::string bytes;
  while (size-- > 0) bytes += static_cast<char>(value >> 8 * size);
  return bytes;
}

std::string Text(const std::string& text) { return Field(2, text.size(), "a URN") + text; }

std::string Entry(const IndexEntry& entry) {
  std::string bytes;
  for (const uint64_t value :
       {entry.time_ms, entry.audio_sample, entry.audio_offset, entry.picture, entry.video_offset}) {
    bytes += Field(4, value, "the programme");
  }
  return bytes;
}

}  // namespace

std::string Serialize(const StreamHeader& header) {
  std::string body = Text(header.audio_urn) + Text(header.video_urn);
  const std::string extra_fields = Text("") + Text("");
  if (header.version < 3) body += extra_fields;

  body += Field(4, MillisecondsPerSecond) + Field(4, header.duration_ms, "the duration");
  for (const uint64_t term : {header.rate_numerator, header.rate_denominator}) {
    body += Field(header.version == 1 ? 2 : 4, term, "the picture rate");
  }
  // Readers give no meaning to these two fields.
  body += Field(4, 0) + Field(2, 0);

  // Rounds up: 65535 entries give step 1, and 65536 give step 2, which keeps 32768. An empty index
  // gives 0, but then the loop does not run.
  const size_t step = (header.index.size() + MaxIndexEntries - 1) / MaxIndexEntries;
  for (size_t entry = 0; entry < header.index.size(); entry += step) body += Entry(header.index[entry]);

  return "hdx" + Field(1, header.version) + Field(4, PreambleSize + body.size()) + body;
}

}  // namespace nalto::pack
