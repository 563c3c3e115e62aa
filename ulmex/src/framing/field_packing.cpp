/*
 * Turns integers into big-endian bytes on a stream and back. A call first takes one letter off the
 * format, which fixes the width, then moves that many bytes and keeps the stream's result. When
 * the format runs out, the walk stops without touching that result, so packFields and unpackFields
 * still report success.
 */
#include "ulmex/src/framing/field_packing.h"

namespace nalto::ulmex::detail {
namespace {

constexpr uint32_t MaxWidth = 8;

// Fields of 16 and 32 bits move in one call; the others byte by byte.
bool MovesAsBlock(uint32_t width) { return width == 2 || width == 4; }

StreamResult WriteField(ByteStream& stream, const uint8_t* bytes, uint32_t width) {
  if (MovesAsBlock(width)) return stream.write(bytes, width);
  for (uint32_t index = 0; index < width; ++index) TRY(stream.writeByte(bytes[index]));
  return StreamOk;
}

StreamResult ReadField(ByteStream& stream, uint8_t* bytes, uint32_t width) {
  if (MovesAsBlock(width)) return stream.read(bytes, width);
  for (uint32_t index = 0; index < width; ++index) TRY(stream.readByte(bytes[index]));
  return StreamOk;
}

}  // namespace

bool FieldCursor::Write(uint64_t value) {
  const uint32_t width = TakeWidth();
  if (width == 0) return false;
  uint8_t bytes[MaxWidth];
  // Fills from the last byte backwards, so 0x1234 in a field of width 2 becomes 0x12, 0x34 and
  // higher bits fall away.
  for (uint32_t index = width; index-- > 0; value >>= 8) bytes[index] = static_cast<uint8_t>(value);
  result_ = WriteField(stream_, bytes, width);
  return result_ == StreamOk;
}

bool FieldCursor::ReadWide(uint64_t& value) {
  const uint32_t width = TakeWidth();
  if (width == 0) return false;
  uint8_t bytes[MaxWidth];
  result_ = ReadField(stream_, bytes, width);
  if (result_ != StreamOk) return false;
  for (uint32_t index = 0; index < width; ++index) value = value << 8 | bytes[index];
  return true;
}

uint32_t FieldCursor::TakeWidth() {
  constexpr std::string_view LettersByWidth = "cCsSlLhH";
  const size_t place = format_.empty() ? std::string_view::npos : LettersByWidth.find(format_.front());
  if (place == std::string_view::npos) return 0;
  format_.remove_prefix(1);
  // Both cases of a letter share a width: L is at place 5, 5 / 2 is 2, and 1 << 2 gives 4 bytes.
  return 1u << place / 2;
}

}  // namespace nalto::ulmex::detail
