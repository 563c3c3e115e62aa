// Writes a stream's decoded pictures upright: a camera that was held on its side only notes that in the file.
#pragma once

#include <vector>

#include "platform/codecs/color_converter.h"
#include "platform/codecs/libav.h"

namespace nalto::media {

inline constexpr uint32_t PixelSize = 4;

class PicturePainter {
 public:
  explicit PicturePainter(const AVStream& stream);

  // The upright size that the stream declares.
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  // Scales a picture whose size is not the surface's.
  bool Paint(const AVFrame& picture, const RgbSurface& surface);

 private:
  const int quarter_turns_;  // Clockwise.
  uint32_t width_;
  uint32_t height_;
  ColorConverter converter_;
  std::vector<uint32_t> unturned_;
};

}  // namespace nalto::media
