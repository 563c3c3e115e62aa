/*
 * Stores bytes in a circular array between a read and a write position, both of which wrap at the
 * capacity. Writes append and call grow() when space runs short; reads take from the front. While
 * a lock is held writes and reset() are refused, so bytes already read stay in place and unlock()
 * can bring the read position back to them.
 */
#include "ulmex/src/framing/ringbuffer_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "ulmex/src/framing/diagnostics.h"

namespace nalto::ulmex {
namespace {

// From this capacity on the buffer doubles, or filling it would take quadratic time.
constexpr uint32_t DoublingCapacity = 64 * 1024;

}  // namespace

StreamResult RingbufferStream::writeByte(uint8_t value) {
  if (lock_count_ > 0) return StreamError;
  // Also covers the first write, when there is no array yet and the free space counts as 0.
  if (freeSpace() == 0 && !grow(1)) return StreamWouldBlock;
  buffer_[write_] = value;
  write_ = Advance(write_, 1);
  return StreamOk;
}

StreamResult RingbufferStream::write(const uint8_t* buffer, uint32_t& length) {
  if (lock_count_ > 0 || (freeSpace() < length && !grow(length - freeSpace()))) {
    length = 0;
    return StreamError;
  }
  // With capacity 8, write position 6 and 4 bytes, 2 go to the end, 2 to the start, and the
  // position becomes 2.
  const uint32_t before_wrap = std::min(length, capacity_ - write_);
  std::copy_n(buffer, before_wrap, buffer_.get() + write_);
  std::copy_n(buffer + before_wrap, length - before_wrap, buffer_.get());
  write_ = Advance(write_, length);
  return StreamOk;
}

StreamResult RingbufferStream::readByte(uint8_t& value) {
  if (read_ == write_) return StreamWouldBlock;
  value = buffer_[read_];
  read_ = Advance(read_, 1);
  return StreamOk;
}

StreamResult RingbufferStream::read(uint8_t* buffer, uint32_t& length) {
  // Asked for 10 bytes with 4 held, this delivers 4, sets length to 4 and returns
  // StreamWouldBlock.
  const uint32_t wanted = std::exchange(length, std::min(length, available()));
  const uint32_t before_wrap = std::min(length, capacity_ - read_);
  std::copy_n(buffer_.get() + read_, before_wrap, buffer);
  std::copy_n(buffer_.get(), length - before_wrap, buffer + before_wrap);
  read_ = Advance(read_, length);
  return length == wanted ? StreamOk : StreamWouldBlock;
}

uint32_t RingbufferStream::readBefore(uint8_t stop, uint8_t* buffer, uint32_t limit) {
  // Stops at the end of the array too, so memchr sees one unbroken run. A short result therefore
  // does not prove that the stop byte is next.
  uint32_t length = std::min({limit, available(), capacity_ - read_});
  if (length == 0) return 0;
  const uint8_t* const next = buffer_.get() + read_;
  if (const void* found = std::memchr(next, stop, length)) length = static_cast<const uint8_t*>(found) - next;
  read(buffer, length);
  return length;
}

StreamResult RingbufferStream::reset() {
  if (lock_count_ > 0) return StreamError;
  read_ = write_ = 0;
  return StreamOk;
}

RingbufferStream::Position RingbufferStream::lock() {
  // Counts even when no position can be given, so it needs its unlock() all the same.
  ++lock_count_;
  return buffer_ ? Position(read_) : std::nullopt;
}

bool RingbufferStream::unlock(Position rewind_to) {
  if (lock_count_ == 0) {
    Complain("RingbufferStream::unlock(): unbalanced lock/unlock!\n");
    return false;
  }
  --lock_count_;
  if (!rewind_to) return true;
  if (*rewind_to >= capacity_) {
    Complain("RingbufferStream:unlock(): invalid read position!\n");
    return false;
  }
  read_ = *rewind_to;
  return true;
}

bool RingbufferStream::grow(uint32_t bytes) {
  // The extra byte is the slot that must stay free: in an empty buffer, one byte of data needs a
  // capacity of 2.
  const uint64_t needed = uint64_t{bytes} + 1;
  if (capacity_ + needed > max_size_) {
    Complain("RingbufferStream::grow(%u) out of space. max_size=%u.\n", bytes, max_size_);
    return false;
  }
  // With a grow step of 1024, a capacity of 2048 becomes 3072, but 65536 becomes 131072.
  const uint64_t step =
      std::max<uint64_t>({needed, grow_step_, capacity_ >= DoublingCapacity ? capacity_ : 0});
  const auto capacity = static_cast<uint32_t>(std::min<uint64_t>(capacity_ + step, max_size_));

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
  if (!buffer) {
    Complain("RingbufferStream:grow() out of memory.\n");
    return false;
  }
  uint32_t held = available();
  // read() unwraps the contents to the start of the new array. It relies on the old array and
  // capacity, so both are replaced afterwards.
  read(buffer.get(), held);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
  read_ = 0;
  write_ = held;
  return true;
}

}  // namespace nalto::ulmex
