/*
 * Allocates a picture's pixels once, then lends or copies them; without pixels, both ways fail.
 */
#include "ulmex/src/nodes/frames/rgb32_picture_frame.h"

#include <new>

namespace nalto::ulmex {
namespace {

// 1 GiB. It keeps every stride and offset within 32 bits, signed or not.
constexpr uint64_t MaxPixels = 16384 * 16384;

}  // namespace

Rgb32PictureFrame::Rgb32PictureFrame(uint32_t width, uint32_t height) : width_(width), height_(height) {
  // A height of 0 makes the product 0, so the width needs its own test to keep the stride within
  // 32 bits.
  if (width <= MaxPixels && uint64_t{width} * height <= MaxPixels) {
    pixels_.reset(new (std::nothrow) uint8_t[size()]);
  }
}

Result Rgb32PictureFrame::GetData(std::string& data) try {
  if (!pixels_) return Result::Failure;
  data.assign(reinterpret_cast<const char*>(pixels_.get()), size());
  return Result::Ok;
} catch (const std::bad_alloc&) {
  return Result::OutOfMemory;
}

Result Rgb32PictureFrame::LockBuffer(uint32_t* stride, uint8_t** pixels) {
  // A failed lock still sets the pointer to null.
  TRY(Answer(pixels, pixels_.get()));
  return pixels_ ? Answer(stride, width_ * BytesPerPixel) : Result::Failure;
}

}  // namespace nalto::ulmex
