/*
 * Reads and writes the payloads of the frames that hold no other frames. A reader takes the fixed
 * fields first, lets ReadBytes fetch the remaining bytes, and builds the frame when everything has
 * arrived. The writers put out the same fields in the same order, so the format letters in a
 * reader and its writer have to change together, along with FieldsSize.
 */
#include "ulmex/src/framing/payload_frames.h"

#include <cinttypes>
#include <new>

#include "ulmex/src/framing/diagnostics.h"
#include "ulmex/src/framing/field_packing.h"

namespace nalto::ulmex {
namespace {

constexpr uint8_t SeekpointFlag = 0x80;
constexpr uint8_t RestrictedFlag = 0x40;

}  // namespace

// PcmFrame and AdtsFrame inherit this function, so a call through either class lands here and the
// type argument alone picks what is built.
StreamResult DataFrame::readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                    ByteStream& stream) {
  std::string payload;
  TRY(ReadBytes(stream, payload_size, 0, payload));
  if (type == FrameTypePcm) {
    frame = std::make_shared<PcmFrame>(std::move(payload));
  } else if (type == FrameTypeAdts) {
    frame = std::make_shared<AdtsFrame>(std::move(payload));
  } else {
    frame = std::make_shared<DataFrame>(std::move(payload));
  }
  return StreamOk;
}

StreamResult PcmFrame::print(ByteStream& stream) const {
  // A sample here means one moment on both channels, 2 channels of 2 bytes, so 400 bytes are 100
  // samples.
  return PrintLine(stream, "| PCM int16 2ch 48KHz frame | samples: %u |\n", payloadSize() / 4);
}

StreamResult AdtsFrame::print(ByteStream& stream) const {
  return PrintLine(stream, "| ADTS frame | size: %u |\n", payloadSize());
}

StreamResult H264Frame::readPayload(StreamFramePtr& frame, uint16_t, uint32_t payload_size,
                                    ByteStream& stream) {
  uint8_t flags = 0;
  uint8_t reserved = 0;
  TRY(unpackFields(stream, "cc", &flags, &reserved));
  if (reserved != 0) return StreamError;
  // Has to come before ReadBytes, which subtracts FieldsSize from the unsigned size: 1 - 2 would
  // wrap to about four billion bytes.
  if (payload_size < FieldsSize) return Complain("invalid payload size\n");

  std::string data;
  TRY(ReadBytes(stream, payload_size, FieldsSize, data));
  // The other six flag bits are not kept, so writePayload() puts them out as 0.
  frame = std::make_shared<H264Frame>(flags & SeekpointFlag, flags & RestrictedFlag, std::move(data));
  return StreamOk;
}

StreamResult H264Frame::print(ByteStream& stream) const {
  return PrintLine(stream, "| H264 frame | seekpoint: %d | restricted: %d | data size: %zu |\n", seekpoint_,
                   restricted_, data_.size());
}

StreamResult H264Frame::writePayload(ByteStream& stream) const {
  // A restricted seekpoint gives 0x80 | 0x40 = 0xC0, and the second byte is the reserved 0 that
  // readPayload() insists on.
  TRY(packFields(stream, "cc", (seekpoint_ ? SeekpointFlag : 0) | (restricted_ ? RestrictedFlag : 0), 0));
  return writeMediaData(stream);
}

StreamResult Yuv420pFrame::readPayload(StreamFramePtr& frame, uint16_t, uint32_t payload_size,
                                       ByteStream& stream) {
  uint16_t width = 0;
  uint16_t reserved = 0;
  TRY(unpackFields(stream, "ss", &width, &reserved));
  // Keeps zero out of the remainder below, where it would be the divisor.
  if (width == 0) return Complain("invalid width\n");
  if (payload_size < FieldsSize) return Complain("invalid payload size\n");
  // A 4:2:0 picture takes width * height * 3 / 2 bytes, so twice the byte count must be a multiple
  // of 3 * width. With width 4 and 12 plane bytes, 24 % 12 is 0 and the height is 2.
  if (2 * (payload_size - FieldsSize) % (3u * width) != 0) return Complain("invalid width/payloadsize\n");

  std::string planes;
  TRY(ReadBytes(stream, payload_size, FieldsSize, planes));
  frame = std::make_shared<Yuv420pFrame>(width, std::move(planes));
  return StreamOk;
}

StreamResult Yuv420pFrame::print(ByteStream& stream) const {
  // The constructor accepts a width of 0, so the division is guarded here as well.
  const auto height = static_cast<uint16_t>(width_ == 0 ? 0 : 2 * planes_.size() / width_ / 3);
  return PrintLine(stream, "| YUV420P frame | width: %4d | height: %4d |\n", width_, height);
}

StreamResult Yuv420pFrame::writePayload(ByteStream& stream) const {
  TRY(packFields(stream, "ss", width_, 0));
  return writeMediaData(stream);
}

StreamResult ClockFrame::readPayload(StreamFramePtr& frame, uint16_t, uint32_t payload_size,
                                     ByteStream& stream) {
  int64_t timestamp = 0;
  // The size must be exactly 8 and is checked before anything is read, so a mismatch leaves the
  // payload in the stream.
  if (payload_size != sizeof timestamp) return StreamError;
  TRY(unpackFields(stream, "H", &timestamp));
  frame = std::make_shared<ClockFrame>(timestamp);
  return StreamOk;
}

StreamResult ClockFrame::print(ByteStream& stream) const {
  return PrintLine(stream, "| clock frame | timestamp: %20" PRIi64 " |\n", timestamp_);
}

StreamResult ClockFrame::writePayload(ByteStream& stream) const {
  // The value passes through uint64_t in both directions, and a negative timestamp keeps its bits.
  return packFields(stream, "H", timestamp_);
}

StreamFramePtr MetadataFrame::fromText(std::string_view text, uint8_t metadata_type) try {
  return std::make_shared<MetadataFrame>(text, metadata_type);
} catch (const std::bad_alloc&) {
  return nullptr;
}

StreamResult MetadataFrame::readPayload(StreamFramePtr& frame, uint16_t, uint32_t payload_size,
                                        ByteStream& stream) {
  uint8_t metadata_type = 0;
  TRY(unpackFields(stream, "c", &metadata_type));
  if (payload_size < FieldsSize) return StreamError;

  std::string text;
  TRY(ReadBytes(stream, payload_size, FieldsSize, text, /*out_of_memory_message=*/""));
  // All the announced bytes have been taken from the stream, but the frame may keep fewer: from a
  // type byte and "ab\0cd", 6 bytes, it keeps "ab" and reports a size of 3.
  frame = fromText(text, metadata_type);
  return frame ? StreamOk : StreamError;
}

StreamResult MetadataFrame::print(ByteStream& stream) const {
  return PrintLine(stream, "| Metadata frame | type: %d | content: %s |\n", metadata_type_, text_.c_str());
}

StreamResult MetadataFrame::writePayload(ByteStream& stream) const {
  TRY(packFields(stream, "c", metadata_type_));
  return stream.writeText(text_);
}

StreamResult OpaqueFrame::readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                      ByteStream& stream) {
  std::string payload;
  TRY(ReadBytes(stream, payload_size, 0, payload));
  frame = std::make_shared<OpaqueFrame>(type, payload_size, std::move(payload));
  return StreamOk;
}

StreamResult OpaqueFrame::writePayload(ByteStream& stream) const {
  if (payload_size_ == 0) return StreamOk;
  // Catches a frame that was made with a size but without its bytes; writing it would leave the
  // header promising data that never follows.
  if (payload_.size() != payload_size_) return Complain("no payload\n");
  return stream.writeText(payload_);
}

}  // namespace nalto::ulmex
