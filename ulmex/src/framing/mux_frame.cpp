/*
 * Keeps frames by track number and converts them to and from the payload of a mux frame. Reading
 * takes a track byte, a header and a payload per entry through readFramePayload, which leads back
 * here for a nested mux frame. Writing mirrors that layout in ascending track order, which the map
 * supplies.
 */
#include "ulmex/src/framing/mux_frame.h"

#include <cinttypes>

#include "ulmex/src/framing/diagnostics.h"
#include "ulmex/src/framing/field_packing.h"

namespace nalto::ulmex {
namespace {

// The track byte and the entry's own header.
constexpr uint32_t EntryOverhead = 1 + FrameHeaderSize;

}  // namespace

StreamResult MuxFrame::readPayload(StreamFramePtr& frame, uint16_t, uint32_t payload_size, ByteStream& stream,
                                   int depth) {
  if (payload_size == 0) return Complain("Empty mux frame\n");
  // The outermost mux frame has depth 0, so 16 levels pass and the 17th is refused.
  if (depth >= MaxDepth) return Complain("mux frames nested too deeply\n");

  // Filled aside and handed over at the very end, so a failure halfway leaves the caller's frame
  // as it was.
  auto mux = std::make_shared<MuxFrame>();
  uint32_t left = payload_size;
  while (left >= EntryOverhead) {
    uint8_t track = 0;
    uint16_t entry_type = 0;
    uint32_t entry_size = 0;
    StreamFramePtr entry;
    TRY(unpackFields(stream, "c", &track));
    TRY(readFrameHeader(stream, entry_type, entry_size));
    TRY(readFramePayload(entry, entry_type, entry_size, stream, depth + 1));
    if (!mux->insertTrack(track, std::move(entry))) return StreamError;

    // The size on the wire counts: a metadata entry that was cut at a NUL reports less than it took.
    const uint64_t needed = uint64_t{entry_size} + EntryOverhead;
    // The sum is 64 bits wide because an entry_size near the 32-bit limit would wrap to a small
    // number.
    if (left < needed) {
      return Complain("invalid (short) mux frame payload size (%u < %" PRIu64 ")\n", left, needed);
    }
    left -= needed;
  }
  // The loop leaves at most 8 bytes, too few for a track byte and a header.
  if (left > 0) return Complain("unconsumed data in mux frame\n");
  frame = std::move(mux);
  return StreamOk;
}

bool MuxFrame::insertTrack(uint8_t track, StreamFramePtr frame) {
  const bool inserted = entries_.emplace(track, std::move(frame)).second;
  if (!inserted) Complain("can't insert duplicate track into mux frame\n");
  return inserted;
}

StreamFramePtr MuxFrame::getTrack(uint8_t track) const {
  const auto found = entries_.find(track);
  return found == entries_.end() ? nullptr : found->second;
}

StreamResult MuxFrame::print(ByteStream& stream) const {
  TRY(stream.writeText("| Mux frame {\n"));
  for (const auto& [track, entry] : entries_) {
    TRY(PrintLine(stream, "  track %3d: ", track));
    TRY(entry->print(stream));
  }
  return stream.writeText("} |\n");
}

// Must count exactly what writePayload() emits, since writeFrame() puts this number in the header
// first. Entries of 10 and 20 payload bytes give 19 + 29 = 48.
uint32_t MuxFrame::payloadSize() const {
  uint32_t size = 0;
  for (const auto& [track, entry] : entries_) size += EntryOverhead + entry->payloadSize();
  return size;
}

StreamResult MuxFrame::writePayload(ByteStream& stream) const {
  // readPayload() rejects a payload of size 0, so an empty mux frame could not be read back.
  if (entries_.empty()) return Complain("can't serialize empty mux frame\n");
  for (const auto& [track, entry] : entries_) {
    TRY(stream.writeByte(track));
    TRY(writeFrame(*entry, stream));
  }
  return StreamOk;
}

}  // namespace nalto::ulmex
