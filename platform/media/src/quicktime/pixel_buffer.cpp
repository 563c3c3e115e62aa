#include "platform/media/src/quicktime/pixel_buffer.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace nalto {
namespace {

// Free bytes before each row, as many as keep the rows aligned.
constexpr size_t Margin = 64;
constexpr uint8_t Opaque = 0xFF;

}  // namespace

CVPixelBuffer::CVPixelBuffer(uint32_t width, uint32_t height)
    : width(width),
      height(height),
      bytes_per_row(Margin + FFALIGN(width * media::PixelSize, Margin)),
      memory(static_cast<uint8_t*>(av_malloc_array(height, bytes_per_row))) {}

// Only RGBA and BGRA have vector routines. But where every A is the same, a row of RGBA with one more A in
// front of it is a row of ARGB.
bool CVPixelBuffer::Paint(media::PicturePainter& painter, const AVFrame& picture) {
  const AVPixFmtDescriptor* const format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (!memory || !format) return false;
  const bool opaque = !(format->flags & AV_PIX_FMT_FLAG_ALPHA);
  uint8_t* const rows = memory.get() + Margin;
  const auto stride = static_cast<ptrdiff_t>(bytes_per_row);
  if (!painter.Paint(picture, {rows, stride, width, height, opaque ? ByteOrder::Rgba : ByteOrder::Argb})) {
    return false;
  }
  for (ptrdiff_t row = 0; row < height; ++row) rows[row * stride - 1] = Opaque;
  base = opaque ? rows - 1 : rows;
  return true;
}

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer) { return buffer->width; }
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer) { return buffer->height; }
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer) { return buffer->bytes_per_row; }

OSStatus CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint32_t flags) {
  if (flags != 0) return ParamErr;
  buffer->locked = true;
  return NoErr;
}

void CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint32_t) { buffer->locked = false; }

const uint8_t* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer) {
  return buffer->locked ? buffer->base : nullptr;
}

}  // namespace nalto
