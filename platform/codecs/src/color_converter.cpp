/*
 * Converts pictures with libswscale and keeps the scaler for as long as pictures and surfaces stay
 * alike. Convert gathers what the scaler depends on, replaces the Conversion when any of it
 * changes, and runs it. Run writes straight into the surface if that holds whole vector blocks,
 * and otherwise scales into a padded buffer and copies the visible pixels.
 */
#include "platform/codecs/color_converter.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include "platform/codecs/libav.h"

namespace nalto {
namespace {

constexpr int BytesPerPixel = 4;

// The vector routines write whole blocks of pixels at aligned addresses. Where a row ends inside a block,
// they either run over its end or leave its last pixels out.
constexpr uint32_t BlockPixels = 16;
constexpr uintptr_t BlockAlignment = 16;

// A row of 1920 pixels passes, one of 1366 does not. A negative stride turns into a large unsigned
// number here, and its remainder is still right because 16 divides the range of uintptr_t.
bool HoldsWholeBlocks(const RgbSurface& surface) {
  return surface.width % BlockPixels == 0 && surface.stride % BlockAlignment == 0 &&
         reinterpret_cast<uintptr_t>(surface.top_row) % BlockAlignment == 0;
}

AVPixelFormat PixelFormatOf(ByteOrder order) {
  return order == ByteOrder::Bgra   ? AV_PIX_FMT_BGRA
         : order == ByteOrder::Rgba ? AV_PIX_FMT_RGBA
                                    : AV_PIX_FMT_ARGB;
}

// Everything that a scaler is set up for.
struct Formats {
  // The surface's address and stride are left out: they go to the scaler with each call, so a
  // change in them alone keeps the Conversion.
  Formats(const AVFrame& picture, const RgbSurface& surface)
      : pixel_format(static_cast<AVPixelFormat>(picture.format)),
        matrix(picture.colorspace),
        range(picture.color_range),
        picture_width(picture.width),
        picture_height(picture.height),
        width(static_cast<int>(surface.width)),
        height(static_cast<int>(surface.height)),
        order(surface.order) {}

  bool operator==(const Formats&) const = default;

  AVPixelFormat pixel_format;
  AVColorSpace matrix;
  AVColorRange range;
  int picture_width, picture_height;
  int width, height;
  ByteOrder order;
};

libav::Scaler MakeScaler(const Formats& formats) {
  libav::Scaler scaler(sws_getContext(formats.picture_width, formats.picture_height, formats.pixel_format,
                                      formats.width, formats.height, PixelFormatOf(formats.order),
                                      SWS_BICUBIC, nullptr, nullptr, nullptr));
  // The output's settings and the brightness, contrast and saturation are read only to be handed
  // back unchanged; just the source's matrix and range may be replaced.
  int *from_matrix, *to_matrix, from_full_range, to_full_range, brightness, contrast, saturation;
  if (scaler && sws_getColorspaceDetails(scaler.get(), &from_matrix, &from_full_range, &to_matrix,
                                         &to_full_range, &brightness, &contrast, &saturation) >= 0) {
    // A picture that does not say gets the range of its pixel format, and the matrix of BT.601.
    if (formats.range != AVCOL_RANGE_UNSPECIFIED) from_full_range = formats.range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(formats.matrix), from_full_range, to_matrix,
                             to_full_range, brightness, contrast, saturation);
  }
  return scaler;
}

}  // namespace

// Converts pictures of one kind to surfaces of one size.
class ColorConverter::Conversion {
 public:
  explicit Conversion(const Formats& formats) : formats_(formats), scaler_(MakeScaler(formats)) {}

  const Formats& formats() const { return formats_; }

  bool Run(const AVFrame& picture, const RgbSurface& surface) {
    if (!scaler_) return false;
    const auto stride = static_cast<int>(surface.stride);
    if (HoldsWholeBlocks(surface)) return Scale(picture, surface.top_row, stride);

    // A width of 1366 gives rows of 1376 pixels, or 5504 bytes, of which the copy below takes
    // 5464.
    const int padded_stride = FFALIGN(surface.width, BlockPixels) * BytesPerPixel;
    // One buffer serves for the life of the Conversion, since another width or height brings a new
    // Conversion.
    if (!padded_) padded_.reset(static_cast<uint8_t*>(av_malloc_array(surface.height, padded_stride)));
    if (!padded_ || !Scale(picture, padded_.get(), padded_stride)) return false;
    av_image_copy_plane(surface.top_row, stride, padded_.get(), padded_stride, formats_.width * BytesPerPixel,
                        formats_.height);
    return true;
  }

 private:
  bool Scale(const AVFrame& picture, uint8_t* top_row, int stride) {
    // The output formats are packed, so the first plane holds everything.
    uint8_t* const planes[4] = {top_row};
    const int strides[4] = {stride};
    return sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, planes, strides) > 0;
  }

  const Formats formats_;
  const libav::Scaler scaler_;
  Owned<uint8_t, av_free> padded_;
};

ColorConverter::ColorConverter() = default;
// Defined here, where Conversion is a complete type, because the unique_ptr has to delete it.
ColorConverter::~ColorConverter() = default;

bool ColorConverter::Convert(const AVFrame& picture, const RgbSurface& surface) {
  const Formats formats(picture, surface);
  if (!conversion_ || conversion_->formats() != formats) conversion_ = std::make_unique<Conversion>(formats);
  return conversion_->Run(picture, surface);
}

}  // namespace nalto
