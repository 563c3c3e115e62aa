// The mux frames of a live stream that wait to be played, each taken apart into its tracks.
#pragma once

#include <deque>
#include <memory>

#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/payload_frames.h"

namespace nalto::ulmex {

// A track that is missing, or holds a frame of the wrong type, is null; such a clock is 0.
struct Moment {
  explicit Moment(const MuxFrame& frame);

  int64_t clock;
  std::shared_ptr<const H264Frame> video;
  std::shared_ptr<const MetadataFrame> metadata;
  std::shared_ptr<const AdtsFrame> audio;
  uint64_t size;  // About what it takes of memory.
};

class MomentQueue {
 public:
  bool empty() const { return moments_.empty(); }
  uint64_t bytes() const { return bytes_; }

  // From the oldest clock to the newest; 0 when they run backwards.
  uint64_t Span() const;

  void Push(const MuxFrame& frame);
  Moment Pop();
  void Clear() { *this = {}; }

  // Drops what precedes the first seek point. False when that was everything.
  bool SkipToSeekPoint();

 private:
  std::deque<Moment> moments_;
  uint64_t bytes_ = 0;
};

}  // namespace nalto::ulmex
