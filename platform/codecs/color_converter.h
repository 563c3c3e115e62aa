// Turns decoded pictures into rows of 32-bit pixels, by the colour matrix and range that each picture
// names. Pictures may differ in size and format from one to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AVFrame;

namespace nalto {

enum class ByteOrder { Bgra, Rgba, Argb };

// Where a picture is written. Nothing is touched outside the `width` pixels of each row.
struct RgbSurface {
  uint8_t* top_row;
  ptrdiff_t stride;  // Negative when the rows run from the bottom up.
  uint32_t width;
  uint32_t height;
  ByteOrder order = ByteOrder::Bgra;
};

class ColorConverter {
 public:
  ColorConverter();
  ~ColorConverter();

  // Scales the picture if the surface has another size. False for a format that cannot be converted, and when
  // memory runs out.
  [[nodiscard]] bool Convert(const AVFrame& picture, const RgbSurface& surface);

 private:
  class Conversion;

  std::unique_ptr<Conversion> conversion_;
};

}  // namespace nalto
