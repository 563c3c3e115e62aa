/*
 * Finds ADTS frames by their headers in bytes that arrive in portions of any size. Append drops
 * what Read has consumed, and Read returns the next whole frame, stepping over one byte at a time
 * until a header fits.
 */
#include "platform/codecs/src/adts_frame_reader.h"

#include <utility>

namespace nalto {
namespace {

constexpr size_t HeaderSize = 7;
constexpr size_t MaxFrameSize = 8191;

// The size of the frame that begins with these bytes; 0 when they are not a header.
size_t FrameSize(std::string_view header) {
  const auto byte = [header](size_t index) -> size_t { return static_cast<uint8_t>(header[index]); };
  const bool sync_word_and_layer = byte(0) == 0xFF && (byte(1) & 0xF6) == 0xF0;
  // Thirteen bits spread over three bytes: 0x00, 0x2E, 0x7F give 46 * 8 + 3 = 371, header
  // included.
  const size_t size = (byte(3) & 0x03) << 11 | byte(4) << 3 | byte(5) >> 5;
  return sync_word_and_layer && size > HeaderSize ? size : 0;
}

}  // namespace

void AdtsFrameReader::Append(std::string_view bytes) {
  input_.erase(0, std::exchange(position_, 0)).append(bytes);
}

AacStatus AdtsFrameReader::Read(std::string_view& frame) {
  for (; input_.size() - position_ >= HeaderSize; ++position_) {
    const std::string_view unread = std::string_view(input_).substr(position_);
    if (const size_t size = FrameSize(unread)) {
      // The position stays at the header, so that the frame is found again once more bytes have
      // arrived.
      if (size > unread.size()) break;
      frame = unread.substr(0, size);
      position_ += size;
      skipped_ = 0;
      return AacStatus::FrameReady;
    }
    if (++skipped_ > MaxFrameSize) {
      skipped_ = 0;
      return AacStatus::NotAdts;
    }
  }
  return AacStatus::NeedInput;
}

}  // namespace nalto
