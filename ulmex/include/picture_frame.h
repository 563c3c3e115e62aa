// Decoded pictures, and the port that lends them to whoever decodes.
#pragma once

#include <cstdint>

#include "platform/graph/media_graph.h"

namespace nalto::ulmex {

inline constexpr uint32_t BytesPerPixel = 4;

// Rows run from the top down; each pixel is the bytes B, G, R, A.
struct IPictureFrame : IMediaFrame {
  static constexpr InterfaceId<IPictureFrame, IMediaFrame> Iid{"7D8F4D77-F80D-4604-9A51-2F111E94B461"};

  // The pixels may be read and written until UnlockBuffer.
  virtual Result LockBuffer(uint32_t* stride, uint8_t** pixels) = 0;

  // For pictures of three planes, which the engine does not make.
  virtual Result LockPlanes(uint32_t* y_stride, uint8_t** y, uint32_t* u_stride, uint8_t** u,
                            uint32_t* v_stride, uint8_t** v) = 0;
  virtual Result UnlockBuffer() = 0;
  virtual Result GetWidth(uint32_t* width) = 0;
  virtual Result GetHeight(uint32_t* height) = 0;
};

// A port that lends picture frames and produces none. It is connected to a video producer's input like any
// source; the producer tells it from its data source by asking for this interface. Streaming threads may hold
// it and borrow frames.
struct IAllocatingSource : ISourcePort {
  static constexpr InterfaceId<IAllocatingSource, ISourcePort> Iid{"F84FAFA6-881E-4474-8EC4-6F672B1A8CFB"};

  // The flags must be 0. The frame answers IPictureFrame, and its pixels are undefined.
  virtual Result AllocateFrame(uint32_t flags, uint32_t width, uint32_t height, IMediaFrame** frame) = 0;
};

}  // namespace nalto::ulmex
