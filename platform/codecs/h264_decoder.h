// Decodes an H.264 byte stream (Annex B), cut anywhere, into pictures in display order. Damage inside a
// picture is concealed, and a picture that is lost altogether is replaced by the one before, so that the
// pictures keep their numbers; only a run of lost pictures is an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

struct AVFrame;

namespace nalto {

enum class H264Status : int32_t {
  PictureReady = 0,
  NeedInput = -6,

  InvalidData = -2,
  Unsupported = -3,
  NotAByteStream = -5,  // No picture's start or end is in sight.
  OutOfMemory = -17,
};

// The shape of a pixel; a number is 0 when the stream does not say.
struct PixelAspect {
  bool operator==(const PixelAspect&) const = default;

  uint16_t horizontal = 0;
  uint16_t vertical = 0;
};

// The size is that after cropping.
struct PictureFormat {
  PixelAspect aspect;
  uint32_t width = 0;
  uint32_t height = 0;
};

class H264Decoder {
 public:
  // Null when the decoder cannot be opened.
  static std::unique_ptr<H264Decoder> Open();

  virtual ~H264Decoder() = default;

  // Takes all of the bytes, which may be none, and decodes up to the next picture. After an error the next
  // call goes on with what follows.
  virtual H264Status Decode(std::string_view bytes) = 0;

  // The picture that is ready, until the next Decode or Flush. A ColorConverter reads it.
  virtual const AVFrame& picture() const = 0;
  virtual PictureFormat format() const = 0;

  // Drops the input and the pictures that it holds.
  virtual void Flush() = 0;
};

}  // namespace nalto
