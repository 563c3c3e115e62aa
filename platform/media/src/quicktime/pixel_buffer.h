// What lies behind a CVPixelBufferRef: ARGB rows that a session paints again for each picture.
#pragma once

#include "platform/media/decompression_session.h"
#include "platform/media/src/reader/picture_painter.h"

namespace nalto {

struct CVPixelBuffer {
  CVPixelBuffer(uint32_t width, uint32_t height);

  bool Paint(media::PicturePainter& painter, const AVFrame& picture);

  const uint32_t width;
  const uint32_t height;
  const size_t bytes_per_row;
  const Owned<uint8_t, av_free> memory;
  const uint8_t* base = nullptr;  // Once it is painted.
  bool locked = false;
};

}  // namespace nalto
