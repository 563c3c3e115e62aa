/*
 * Picks header fields, most significant bit first, out of the frame's own bytes.
 */
#include "ulmex/src/nodes/frames/adts_media_frame.h"

namespace nalto::ulmex {

Result AdtsMediaFrame::ReadHeaderBits(unsigned first_bit, unsigned bit_count, uint16_t* value) {
  TRY(Answer(value, 0));
  const unsigned end_bit = first_bit + bit_count;
  const unsigned byte_count = (end_bit + 7) / 8;
  if (data().size() < byte_count) return Result::Failure;

  uint64_t bits = 0;
  for (unsigned index = 0; index < byte_count; ++index) {
    bits = bits << 8 | static_cast<uint8_t>(data()[index]);
  }
  // Bits 18 to 21 take three bytes: shifting right by 2 and masking with 15 leaves the field.
  return Answer(value, bits >> (byte_count * 8 - end_bit) & ((1u << bit_count) - 1));
}

}  // namespace nalto::ulmex
