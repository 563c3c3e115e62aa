// The plain frame that the engine's nodes hand on: raw stream blocks, coded units and PCM.
#pragma once

#include "platform/graph/frame_base.h"

namespace nalto::ulmex {

class MediaFrame final : public ByteFrame<IMediaFrame> {
 public:
  using ByteFrame::ByteFrame;
};

}  // namespace nalto::ulmex
