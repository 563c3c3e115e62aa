/*
 * Splits mux frames into typed tracks and queues them oldest first, with a running total of their
 * bytes. Push adds a moment's size and Pop takes the same amount off, so the total matches what is
 * queued.
 */
#include "ulmex/src/nodes/live/moment_queue.h"

#include "ulmex/src/framing/diagnostics.h"

namespace nalto::ulmex {
namespace {

// A frame of the wrong type is reported and then treated as missing, which keeps the static cast
// valid.
template <class Frame>
std::shared_ptr<const Frame> GetTypedTrack(const MuxFrame& mux, LiveTrack track) {
  const StreamFramePtr entry = mux.getTrack(track);
  if (entry && entry->frameType() != Frame::Type) {
    Complain("frame in track %d is not of expected type %d, but of type %d.\n", track, Frame::Type,
             entry->frameType());
    return nullptr;
  }
  return std::static_pointer_cast<const Frame>(entry);
}

int64_t MuxClockTimestamp(const MuxFrame& mux) {
  const auto entry = GetTypedTrack<ClockFrame>(mux, ClockTrack);
  return entry ? entry->timestamp() : 0;
}

}  // namespace

Moment::Moment(const MuxFrame& frame)
    : clock(MuxClockTimestamp(frame)),
      video(GetTypedTrack<H264Frame>(frame, H264Track)),
      metadata(GetTypedTrack<MetadataFrame>(frame, MetadataTrack)),
      audio(GetTypedTrack<AdtsFrame>(frame, AdtsTrack)),
      size(sizeof(Moment) + frame.payloadSize()) {}

// Only the two ends count: clocks 100, 0, 400 span 300, but 100, 400, 0 span 0.
uint64_t MomentQueue::Span() const {
  if (empty() || moments_.back().clock < moments_.front().clock) return 0;
  // The difference of two clocks may not fit a signed number.
  return static_cast<uint64_t>(moments_.back().clock) - static_cast<uint64_t>(moments_.front().clock);
}

void MomentQueue::Push(const MuxFrame& frame) { bytes_ += moments_.emplace_back(frame).size; }

// The queue must not be empty.
Moment MomentQueue::Pop() {
  Moment oldest = std::move(moments_.front());
  moments_.pop_front();
  bytes_ -= oldest.size;
  return oldest;
}

// Leaves the seek point itself at the front.
bool MomentQueue::SkipToSeekPoint() {
  while (!empty() && !(moments_.front().video && moments_.front().video->seekpoint())) Pop();
  return !empty();
}

}  // namespace nalto::ulmex
