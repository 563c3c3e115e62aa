/*
 * Reads and writes whole frames: a header of magic, type and payload size, then a payload handled
 * by the class for that type. readFrame() takes the header and passes type and size to
 * readFramePayload(), which chooses the class; mux frames come back through the same two steps for
 * their entries. The helpers for the subclasses fetch payload bytes and print descriptions.
 */
#include "ulmex/src/framing/stream_frame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "ulmex/src/framing/diagnostics.h"
#include "ulmex/src/framing/field_packing.h"
#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/payload_frames.h"
#include "ulmex/src/framing/ringbuffer_stream.h"

namespace nalto::ulmex {

StreamResult StreamFrame::print(ByteStream& stream) const {
  return PrintLine(stream, "| frame type: %2d | payload size: %5u | payload type: %2d |\n", frameType(),
                   payloadSize(), wireType());
}

StreamResult StreamFrame::ReadBytes(ByteStream& stream, uint32_t payload_size, uint32_t fields_size,
                                    std::string& bytes, const char* out_of_memory_message) try {
  // The size comes from the stream, so it is bounded before any memory is taken for it.
  if (payload_size > LiveBufferMaxSize) return Complain("%s", out_of_memory_message);
  uint8_t piece[32 * 1024];
  // Callers make sure that fields_size is not above payload_size, or the unsigned difference would
  // wrap. 70000 bytes arrive as 32768, 32768 and 4464.
  for (uint32_t left = payload_size - fields_size; left > 0;) {
    uint32_t length = std::min<uint32_t>(left, sizeof piece);
    TRY(stream.read(piece, length));
    bytes.append(reinterpret_cast<const char*>(piece), length);
    left -= length;
  }
  return StreamOk;
} catch (const std::bad_alloc&) {
  return Complain("%s", out_of_memory_message);
}

StreamResult StreamFrame::PrintLine(ByteStream& stream, const char* format, ...) {
  constexpr size_t MaxLength = 200;
  char line[MaxLength + 1];
  va_list arguments;
  va_start(arguments, format);
  // Cuts a longer text to fit and still ends it with a NUL.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  return stream.writeText(line);
}

StreamResult readFrame(ByteStream& stream, StreamFramePtr& frame) {
  uint16_t type = 0;
  uint32_t payload_size = 0;
  TRY(readFrameHeader(stream, type, payload_size));
  return readFramePayload(frame, type, payload_size, stream);
}

StreamResult readFrameHeader(ByteStream& stream, uint16_t& type, uint32_t& payload_size) {
  uint16_t magic = 0;
  // 2 + 2 + 4 bytes, which has to match FrameHeaderSize. All eight are consumed before the magic
  // is judged.
  TRY(unpackFields(stream, "ssl", &magic, &type, &payload_size));
  return magic == FrameMagic ? StreamOk : Complain("Invalid header magic.\n");
}

StreamResult readFramePayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size, ByteStream& stream,
                              int depth) {
  switch (type) {
    case FrameTypeMux:
      // The one payload that can contain frames, hence the one that needs the depth.
      return MuxFrame::readPayload(frame, type, payload_size, stream, depth);
    case FrameTypeData:
      return DataFrame::readPayload(frame, type, payload_size, stream);
    case FrameTypeClock:
      return ClockFrame::readPayload(frame, type, payload_size, stream);
    case FrameTypePcm:
      return PcmFrame::readPayload(frame, type, payload_size, stream);
    case FrameTypeYuv420p:
      return Yuv420pFrame::readPayload(frame, type, payload_size, stream);
    case FrameTypeAdts:
      return AdtsFrame::readPayload(frame, type, payload_size, stream);
    case FrameTypeH264:
      return H264Frame::readPayload(frame, type, payload_size, stream);
    case FrameTypeMetadata:
      return MetadataFrame::readPayload(frame, type, payload_size, stream);
    default:
      // Unknown types are kept rather than refused, so a mux frame with such an entry can still be
      // read and written.
      return OpaqueFrame::readPayload(frame, type, payload_size, stream);
  }
}

StreamResult writeFrame(const StreamFrame& frame, ByteStream& stream) {
  // The size goes out before the payload, so payloadSize() must foretell what writePayload()
  // writes. If the payload then fails, the header has already been sent.
  TRY(packFields(stream, "ssl", FrameMagic, frame.wireType(), frame.payloadSize()));
  return frame.writePayload(stream);
}

}  // namespace nalto::ulmex
