// Collects the bytes of a live stream, cut anywhere, and gives its mux frames. The work is linear in the
// bytes, however large a frame is.
#pragma once

#include <memory>
#include <string_view>

#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/ringbuffer_stream.h"

namespace nalto::ulmex {

using MuxFramePtr = std::shared_ptr<const MuxFrame>;

class MuxFrameReader {
 public:
  // Fails when the bytes do not fit.
  StreamResult Append(std::string_view bytes) { return input_.writeText(bytes); }

  // StreamWouldBlock while the next frame is incomplete. After an error only Reset helps.
  StreamResult ReadMuxFrame(MuxFramePtr& frame);

  void Reset();

 private:
  RingbufferStream input_{LiveBufferGrowStep, LiveBufferMaxSize};
  uint64_t awaited_bytes_ = FrameHeaderSize;  // With fewer, a read is not worth trying.
};

}  // namespace nalto::ulmex
