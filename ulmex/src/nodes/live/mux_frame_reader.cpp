#include "ulmex/src/nodes/live/mux_frame_reader.h"

#include <algorithm>

#include "ulmex/src/framing/diagnostics.h"

namespace nalto::ulmex {

StreamResult MuxFrameReader::ReadMuxFrame(MuxFramePtr& frame) {
  const uint64_t available = input_.available();
  if (available < awaited_bytes_) return StreamWouldBlock;

  const RingbufferStream::Position start = input_.lock();
  uint16_t type = 0;
  uint32_t payload_size = 0;
  StreamFramePtr read;
  StreamResult result = readFrameHeader(input_, type, payload_size);
  if (result == StreamOk) result = readFramePayload(read, type, payload_size, input_);
  input_.unlock(result == StreamWouldBlock ? start : std::nullopt);

  if (result == StreamWouldBlock) {
    // Waiting for the whole frame would trust a size that may be damaged. Trying again each time the bytes
    // have doubled finds damage early, and still reads each byte only a few times.
    const uint64_t whole = uint64_t{FrameHeaderSize} + payload_size;
    if (available >= whole) return Complain("frame holds an entry that is larger than itself\n");
    awaited_bytes_ = std::min(whole, 2 * available);
  }
  TRY(result);

  awaited_bytes_ = FrameHeaderSize;
  if (read->frameType() != FrameTypeMux) {
    return Complain("deserialization error. frame is of type %d, but we expected %d.\n", read->frameType(),
                    FrameTypeMux);
  }
  frame = std::static_pointer_cast<const MuxFrame>(read);
  return StreamOk;
}

void MuxFrameReader::Reset() {
  input_.reset();
  awaited_bytes_ = FrameHeaderSize;
}

}  // namespace nalto::ulmex
