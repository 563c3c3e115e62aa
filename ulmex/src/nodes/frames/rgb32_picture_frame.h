// A picture of 32-bit pixels, with no gap between its rows.
#pragma once

#include <memory>

#include "platform/graph/frame_base.h"
#include "ulmex/include/picture_frame.h"

namespace nalto::ulmex {

class Rgb32PictureFrame final : public FrameBase<IPictureFrame> {
 public:
  // The pixels are left undefined: clearing each new picture would add a tenth to the cost of playback.
  Rgb32PictureFrame(uint32_t width, uint32_t height);

  // False for a picture too large to allocate, which cannot be locked.
  bool has_pixels() const { return pixels_ != nullptr; }

  Result GetData(std::string& data) override;

  Result LockBuffer(uint32_t* stride, uint8_t** pixels) override;
  Result LockPlanes(uint32_t*, uint8_t**, uint32_t*, uint8_t**, uint32_t*, uint8_t**) override {
    return Result::Failure;
  }
  Result UnlockBuffer() override { return Result::Ok; }
  Result GetWidth(uint32_t* width) override { return Answer(width, width_); }
  Result GetHeight(uint32_t* height) override { return Answer(height, height_); }

 private:
  size_t size() const { return size_t{width_} * height_ * BytesPerPixel; }

  const uint32_t width_;
  const uint32_t height_;
  std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace nalto::ulmex
