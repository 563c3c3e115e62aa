// The frames that belong to one moment of a programme, at most one for each track. A live stream is a
// sequence of these.
#pragma once

#include <map>

#include "ulmex/src/framing/stream_frame.h"

namespace nalto::ulmex {

// The tracks of a live stream. Any of them may be missing from a given mux frame.
enum LiveTrack : uint8_t { ClockTrack = 0, AdtsTrack = 101, H264Track = 102, MetadataTrack = 104 };

class MuxFrame final : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeMux;

  // The reader descends once for each level, so the bound protects the stack.
  static constexpr int MaxDepth = 16;

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream, int depth = 0);

  // Refuses a track that is taken.
  bool insertTrack(uint8_t track, StreamFramePtr frame);

  // Null when the track is missing.
  StreamFramePtr getTrack(uint8_t track) const;

  FrameType frameType() const override { return Type; }
  StreamResult print(ByteStream& stream) const override;
  uint32_t payloadSize() const override;
  StreamResult writePayload(ByteStream& stream) const override;

 private:
  std::map<uint8_t, StreamFramePtr> entries_;
};

}  // namespace nalto::ulmex
