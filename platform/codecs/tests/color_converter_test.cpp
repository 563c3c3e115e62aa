/*
 * Converts small YUV 4:2:0 pictures to BGRA and checks the bytes that come out. MakePicture paints
 * the upper half in one colour and the lower half black, so a flipped or shifted picture shows.
 * One test changes only the colour tags of a picture, and the other varies width, pitch and
 * direction and looks for writes outside the rows.
 */
#include "platform/codecs/color_converter.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>

#include "platform/codecs/libav.h"

namespace nalto {
namespace {

using Pixel = std::array<uint8_t, 4>;

// Two rows of one colour above two black rows.
libav::Frame MakePicture(int width, std::array<uint8_t, 3> yuv) {
  libav::Frame picture(av_frame_alloc());
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = width;
  picture->height = 4;
  av_frame_get_buffer(picture.get(), 0);
  for (int plane = 0; plane < 3; ++plane) {
    // Chroma planes have half the rows, so two luma rows match one chroma row. The fill covers the
    // whole line size, padding included.
    const int half = picture->linesize[plane] * (plane == 0 ? 2 : 1);
    std::memset(picture->data[plane], yuv[plane], half);
    std::memset(picture->data[plane] + half, plane == 0 ? 0 : 128, half);
  }
  return picture;
}

MATCHER_P(IsAbout, pixel, "") {
  return std::equal(arg.begin(), arg.end(), pixel.begin(), [](int a, int b) { return std::abs(a - b) <= 3; });
}

TEST(ColorConverter, HonoursEachPicturesMatrixAndRange) {
  // An untagged picture must be read as BT.601 in limited range: for 100, 100, 170, red is 1.164 *
  // 84 + 1.596 * 42, about 165.
  const struct {
    AVColorSpace matrix;
    AVColorRange range;
    Pixel bgra;
  } cases[] = {{AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, {41, 75, 165, 255}},
               {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, {39, 81, 173, 255}},
               {AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, {48, 86, 166, 255}},
               {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, {50, 80, 159, 255}}};
  // One converter serves all cases, so it must notice that the tags change while size and format
  // stay the same.
  ColorConverter converter;
  const libav::Frame picture = MakePicture(16, {100, 100, 170});
  for (const auto& [matrix, range, bgra] : cases) {
    picture->colorspace = matrix;
    picture->color_range = range;
    std::vector<Pixel> pixels(16 * 4);
    ASSERT_TRUE(converter.Convert(*picture, {pixels[0].data(), 16 * 4, 16, 4}));
    EXPECT_THAT(pixels[0], IsAbout(bgra)) << matrix << ", " << range;
  }
}

TEST(ColorConverter, WritesEveryPixelOfARowAndNoneBeyondInEitherDirection) {
  constexpr Pixel White = {255, 255, 255, 255}, Black = {0, 0, 0, 255}, Untouched = {7, 7, 7, 7};
  ColorConverter converter;
  for (uint32_t width = 1; width <= 34; ++width) {
    for (const bool upwards : {false, true}) {
      for (const uint32_t gap : {0, 1, 8}) {
        const ptrdiff_t pitch = width + gap;
        // Sixteen spare pixels behind the four rows catch a write past the end.
        std::vector<Pixel> pixels(pitch * 4 + 16, Untouched);
        // Upwards, the first picture row goes to the last row in memory and the pitch is negative.
        // With width 3 and gap 1, writing starts at pixel 12 and steps back 16 bytes a row.
        ASSERT_TRUE(converter.Convert(
            *MakePicture(static_cast<int>(width), {240, 128, 128}),
            {pixels[upwards ? 3 * pitch : 0].data(), (upwards ? -4 : 4) * pitch, width, 4}));
        for (size_t index = 0; index < pixels.size(); ++index) {
          const size_t row = index / pitch;
          // White lands in rows 0 and 1 downwards, and in rows 2 and 3 upwards.
          const Pixel inside = (row < 2) != upwards ? White : Black;
          ASSERT_THAT(pixels[index], IsAbout(row < 4 && index % pitch < width ? inside : Untouched))
              << "pixel " << index << " at width " << width << " and gap " << gap;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nalto
