/*
 * Read asks Poll how much is left of the size noted at opening, and both Read and Seek keep
 * position_ level with the descriptor's own offset.
 */
#include "platform/client/delivery/src/stored_stream.h"

#include <algorithm>

namespace nalto {

Result StoredStream::Read(uint32_t max_bytes, std::string& data, uint32_t* status) {
  data.clear();
  uint32_t available = 0;
  TRY(Poll(&available, status));
  if (available == 0 || max_bytes == 0) return Result::Ok;

  ReadFile(std::min(max_bytes, available), data);
  position_ += data.size();
  // That includes a file that has shrunk.
  if (data.empty()) *status = MossbeakUnreadable;
  return Result::Ok;
}

Result StoredStream::Poll(uint32_t* available, uint32_t* status) {
  if (!is_open()) return Result::NotAvailable;
  // Capped to fit the 32-bit answer: with 5 GiB left, it is 4294967295.
  const uint64_t count = is_suspended() ? 0 : std::min<uint64_t>(size_ - position_, UINT32_MAX);
  TRY(Answer(available, count));
  return Answer(status, count > 0 ? MossbeakOk : MossbeakNoData);
}

Result StoredStream::Seek(uint64_t offset, uint32_t) {
  // Stopping at the end keeps size_ - position_ in Poll from wrapping.
  const uint64_t position = std::min(offset, size_);
  if (lseek(descriptor(), static_cast<off_t>(position), SEEK_SET) < 0) return Result::Failure;
  return Answer(&position_, position);
}

}  // namespace nalto
