/*
 * Converts pictures to RGB and turns them by the quarter turns that the stream's display matrix
 * asks for. An unturned picture is converted straight into the surface; others go through
 * unturned_, a buffer kept between calls, and are then copied pixel by pixel.
 */
#include "platform/media/src/reader/picture_painter.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <cstring>

namespace nalto::media {
namespace {

int QuarterTurnsOf(const AVStream& stream) {
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  // libavutil gives the angle counterclockwise, hence the sign. A matrix of 90 degrees becomes -1
  // turn, and & 3 makes that 3 clockwise turns. A matrix without a valid rotation gives NaN and
  // counts as upright.
  const double degrees = matrix ? -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix)) : 0;
  return std::isnan(degrees) ? 0 : static_cast<int>(std::lround(degrees / 90) & 3);
}

}  // namespace

PicturePainter::PicturePainter(const AVStream& stream)
    : quarter_turns_(QuarterTurnsOf(stream)),
      width_(stream.codecpar->width),
      height_(stream.codecpar->height) {
  if (quarter_turns_ % 2) std::swap(width_, height_);
}

bool PicturePainter::Paint(const AVFrame& picture, const RgbSurface& surface) {
  if (quarter_turns_ == 0) return converter_.Convert(picture, surface);

  RgbSurface flat = surface;
  if (quarter_turns_ % 2) std::swap(flat.width, flat.height);
  const ptrdiff_t row = flat.width;
  const ptrdiff_t count = row * flat.height;
  unturned_.resize(count);
  flat.top_row = reinterpret_cast<uint8_t*>(unturned_.data());
  flat.stride = row * PixelSize;
  if (!converter_.Convert(picture, flat)) return false;

  // Where the top left pixel comes from, and the steps to its neighbours.
  const struct {
    // For one turn of a flat picture 3 wide and 2 high, row is 3 and count 6: the walk starts at
    // 3, goes right by -3 and down by 1. The turned rows are then pixels 3 0, 4 1 and 5 2.
    ptrdiff_t corner, right, down;
  } walks[] = {{count - row, -row, 1}, {count - 1, -1, -row}, {row - 1, row, -1}};
  const auto& [corner, right, down] = walks[quarter_turns_ - 1];
  for (ptrdiff_t y = 0; y < surface.height; ++y) {
    uint8_t* const to = surface.top_row + y * surface.stride;
    for (ptrdiff_t x = 0; x < surface.width; ++x) {
      std::memcpy(to + x * PixelSize, &unturned_[corner + y * down + x * right], PixelSize);
    }
  }
  return true;
}

}  // namespace nalto::media
