// A queue of bytes in memory that grows on demand, up to a maximum, and never shrinks. A reader can lock it,
// read tentatively, and rewind if what it wanted has not arrived yet.
#pragma once

#include <memory>
#include <optional>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {

// The size of the ring buffers that live streams pass through.
inline constexpr uint32_t LiveBufferGrowStep = 1024;
inline constexpr uint32_t LiveBufferMaxSize = 100 * 1024 * 1024;

class RingbufferStream final : public ByteStream {
 public:
  using Position = std::optional<uint32_t>;

  RingbufferStream(uint32_t grow_step, uint32_t max_size) : grow_step_(grow_step), max_size_(max_size) {}

  // A write is all or nothing, and is refused while the stream is locked.
  StreamResult writeByte(uint8_t value) override;
  StreamResult write(const uint8_t* buffer, uint32_t& length) override;

  StreamResult readByte(uint8_t& value) override;
  StreamResult read(uint8_t* buffer, uint32_t& length) override;
  uint32_t readBefore(uint8_t stop, uint8_t* buffer, uint32_t limit) override;

  // Empties the stream, unless it is locked.
  StreamResult reset();

  // Holds the contents still and gives the read position; there is none before the first write. Locks nest.
  Position lock();

  // Ends one lock. With a position, what has been read since then can be read again.
  bool unlock(Position rewind_to = std::nullopt);

  uint32_t available() const { return write_ >= read_ ? write_ - read_ : capacity_ - read_ + write_; }

  // One byte always stays free, which tells a full buffer from an empty one.
  uint32_t freeSpace() const { return capacity_ == 0 ? 0 : capacity_ - available() - 1; }

  // Makes room for this many more bytes.
  bool grow(uint32_t bytes);

 private:
  uint32_t Advance(uint32_t position, uint32_t count) const {
    return count < capacity_ - position ? position + count : count - (capacity_ - position);
  }

  const uint32_t grow_step_;
  const uint32_t max_size_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t capacity_ = 0;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
  uint32_t lock_count_ = 0;
};

}  // namespace nalto::ulmex
