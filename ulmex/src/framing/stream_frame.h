// The framed stream format: a sequence of typed frames, each an 8-byte header (magic, type, payload size) and
// its payload. Frames do not change once they are made. See docs/stream-format.md.
#pragma once

#include <memory>
#include <string>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {

inline constexpr uint16_t FrameMagic = 0x4E4C;  // "NL"
inline constexpr uint32_t FrameHeaderSize = 8;

enum FrameType : uint16_t {
  FrameTypeOpaque = 0,
  FrameTypeMux = 1,
  FrameTypeData = 2,
  FrameTypeClock = 3,
  FrameTypePcm = 4,
  FrameTypeYuv420p = 5,
  FrameTypeAdts = 6,
  FrameTypeH264 = 7,
  FrameTypeMetadata = 11,
};

class StreamFrame;
using StreamFramePtr = std::shared_ptr<const StreamFrame>;

// Each subclass also has a static readPayload, which reads what follows a header of its type.
class StreamFrame {
 public:
  virtual ~StreamFrame() = default;

  virtual FrameType frameType() const = 0;

  // Writes only the audio or video bytes, if the frame has any.
  virtual StreamResult writeMediaData(ByteStream&) const { return StreamError; }

  // Writes a description for people to read.
  virtual StreamResult print(ByteStream& stream) const;

  virtual uint32_t payloadSize() const = 0;
  virtual StreamResult writePayload(ByteStream& stream) const = 0;

  // The type in the header.
  virtual uint16_t wireType() const { return frameType(); }

 protected:
  // Reads the rest of a payload whose first `fields_size` bytes have been read, taking memory only as the
  // bytes arrive. A payload that no stream could deliver counts as one that memory cannot hold.
  static StreamResult ReadBytes(ByteStream& stream, uint32_t payload_size, uint32_t fields_size,
                                std::string& bytes, const char* out_of_memory_message = "Out of memory\n");

  // One write, cut after 200 characters.
  [[gnu::format(printf, 2, 3)]] static StreamResult PrintLine(ByteStream& stream, const char* format, ...);
};

// After a failure there is no frame, and the bytes that were read stay consumed. A caller that wants to try
// again after StreamWouldBlock rewinds the stream itself.
StreamResult readFrame(ByteStream& stream, StreamFramePtr& frame);
StreamResult readFrameHeader(ByteStream& stream, uint16_t& type, uint32_t& payload_size);

// Reads the payload that follows a header, as the class for its type. `depth` counts the mux frames around
// it.
StreamResult readFramePayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size, ByteStream& stream,
                              int depth = 0);

StreamResult writeFrame(const StreamFrame& frame, ByteStream& stream);

}  // namespace nalto::ulmex
