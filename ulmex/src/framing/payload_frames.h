// The frames that carry one thing each: media bytes, a clock reading or a text.
#pragma once

#include <string>
#include <string_view>

#include "ulmex/src/framing/stream_frame.h"

namespace nalto::ulmex {

// Bytes as they are.
class DataFrame : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeData;

  // Takes the string by value and moves it on, so a reader can hand over its buffer without
  // copying the bytes.
  explicit DataFrame(std::string payload) : payload_(std::move(payload)) {}

  // Makes a PcmFrame or an AdtsFrame when the type says so.
  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  const std::string& payload() const { return payload_; }

  FrameType frameType() const override { return Type; }
  // The whole payload is media here, with no fields in front. Being final, this and the two
  // functions below hold for PcmFrame and AdtsFrame too, so neither can add fields of its own.
  StreamResult writeMediaData(ByteStream& stream) const final { return writePayload(stream); }
  uint32_t payloadSize() const final { return payload_.size(); }
  StreamResult writePayload(ByteStream& stream) const final { return stream.writeText(payload_); }

 private:
  // The frame is shared through pointers to const and the string cannot be replaced, so the
  // reference from payload() holds as long as the frame lives.
  const std::string payload_;
};

// 16-bit samples, 2 channels, 48 kHz.
class PcmFrame final : public DataFrame {
 public:
  static constexpr FrameType Type = FrameTypePcm;

  using DataFrame::DataFrame;

  // Overridden along with Type, because the inherited function returns DataFrame's own constant.
  // Without it wireType() would give 2, and the frame would be read back as a plain DataFrame.
  FrameType frameType() const override { return Type; }
  StreamResult print(ByteStream& stream) const override;
};

// One ADTS audio frame with its header.
class AdtsFrame final : public DataFrame {
 public:
  static constexpr FrameType Type = FrameTypeAdts;

  using DataFrame::DataFrame;

  // Needed for the same reason as in PcmFrame: the header's type comes from here by way of
  // wireType().
  FrameType frameType() const override { return Type; }
  StreamResult print(ByteStream& stream) const override;
};

// Coded video behind two bytes of fields, a flag byte and a reserved one. The flags travel apart
// from the video, so they can be consulted without parsing it.
class H264Frame final : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeH264;

  H264Frame(bool seekpoint, bool restricted, std::string data)
      : seekpoint_(seekpoint), restricted_(restricted), data_(std::move(data)) {}

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  // Decoding can start here.
  bool seekpoint() const { return seekpoint_; }
  // The video from here on does not continue what came before.
  bool restricted() const { return restricted_; }
  const std::string& data() const { return data_; }

  FrameType frameType() const override { return Type; }
  // Leaves the two field bytes out. writePayload() calls this after writing them, so a change here
  // also changes the framed form.
  StreamResult writeMediaData(ByteStream& stream) const override { return stream.writeText(data_); }
  StreamResult print(ByteStream& stream) const override;
  // 1000 bytes of video make a payload of 1002.
  uint32_t payloadSize() const override { return FieldsSize + data_.size(); }
  StreamResult writePayload(ByteStream& stream) const override;

 private:
  // The width of the "cc" fields. It also tells ReadBytes how much of the payload has already been
  // read.
  static constexpr uint32_t FieldsSize = 2;

  const bool seekpoint_;
  const bool restricted_;
  const std::string data_;
};

// A planar 4:2:0 picture, whose height follows from its size.
class Yuv420pFrame final : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeYuv420p;

  // Checks nothing: the match between width and plane size is tested in readPayload(), and other
  // callers have to see to it themselves.
  Yuv420pFrame(uint16_t width, std::string planes) : width_(width), planes_(std::move(planes)) {}

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  FrameType frameType() const override { return Type; }
  StreamResult writeMediaData(ByteStream& stream) const override { return stream.writeText(planes_); }
  StreamResult print(ByteStream& stream) const override;
  // A picture of 4 by 2 has 12 plane bytes and so a payload of 16.
  uint32_t payloadSize() const override { return FieldsSize + planes_.size(); }
  StreamResult writePayload(ByteStream& stream) const override;

 private:
  // Two 16-bit fields, the width and a reserved one that is written as 0 and not checked on
  // reading.
  static constexpr uint32_t FieldsSize = 4;

  const uint16_t width_;
  const std::string planes_;
};

// A single signed 64-bit number. It carries no media, so writeMediaData() keeps the base class's
// answer, StreamError.
class ClockFrame final : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeClock;

  explicit ClockFrame(int64_t timestamp) : timestamp_(timestamp) {}

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  int64_t timestamp() const { return timestamp_; }

  FrameType frameType() const override { return Type; }
  StreamResult print(ByteStream& stream) const override;
  // 8 bytes, which must stay equal to the width of the H field that readPayload() and
  // writePayload() use.
  uint32_t payloadSize() const override { return sizeof timestamp_; }
  StreamResult writePayload(ByteStream& stream) const override;

 private:
  const int64_t timestamp_;
};

// One type byte and then text that has no terminator on the wire; the payload size marks its end.
class MetadataFrame final : public StreamFrame {
 public:
  static constexpr FrameType Type = FrameTypeMetadata;

  // Keeps the text up to its first NUL.
  MetadataFrame(std::string_view text, uint8_t metadata_type)
      : text_(text.substr(0, text.find('\0'))), metadata_type_(metadata_type) {}

  // Null when memory runs out.
  static StreamFramePtr fromText(std::string_view text, uint8_t metadata_type);

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  const std::string& text() const { return text_; }
  uint8_t metadataType() const { return metadata_type_; }

  FrameType frameType() const override { return Type; }
  StreamResult print(ByteStream& stream) const override;
  // Counts the text as kept, after the cut at a NUL, and so agrees with what writePayload() puts
  // out rather than with the header the frame came from.
  uint32_t payloadSize() const override { return FieldsSize + text_.size(); }
  StreamResult writePayload(ByteStream& stream) const override;

 private:
  static constexpr uint32_t FieldsSize = 1;

  const std::string text_;
  const uint8_t metadata_type_;
};

// A frame of a type that has no class, kept so that it can be written out unchanged.
class OpaqueFrame final : public StreamFrame {
 public:
  // The answer of frameType() for all these frames, whatever type they had on the wire.
  static constexpr FrameType Type = FrameTypeOpaque;

  // A frame made without its payload can be described but not written.
  OpaqueFrame(uint16_t wire_type, uint32_t payload_size, std::string payload)
      : wire_type_(wire_type), payload_size_(payload_size), payload_(std::move(payload)) {}

  static StreamResult readPayload(StreamFramePtr& frame, uint16_t type, uint32_t payload_size,
                                  ByteStream& stream);

  FrameType frameType() const override { return Type; }
  // The announced size, which stands even when the bytes themselves were not supplied.
  uint32_t payloadSize() const override { return payload_size_; }
  StreamResult writePayload(ByteStream& stream) const override;
  // Gives writeFrame() the original number for the header; the inherited version would put 0
  // there. A frame read with type 9 is written with type 9.
  uint16_t wireType() const override { return wire_type_; }

 private:
  const uint16_t wire_type_;
  const uint32_t payload_size_;
  const std::string payload_;
};

}  // namespace nalto::ulmex
