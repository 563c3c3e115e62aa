/*
 * Lets a source that delivers whole chunks be read in pieces of any size. What one read leaves
 * over is kept for the next, and a seek has to allow for those bytes and then discard them.
 */
#include "ulmex/src/inputs/asf/byte_source_stream.h"

namespace nalto::ulmex {

Result ByteSourceStream::Read(void* buffer, uint32_t count, uint32_t* count_read) {
  if (!source_) return Result::Failure;
  // With chunks of 60 bytes, a read of 100 pulls two and keeps 20.
  while (read_ahead_.size() < count) {
    Ref<IMediaFrame> chunk;
    if (Failed(source_->ProduceFrame(chunk.Out())) || !chunk) return Result::Failure;
    const std::string bytes = DataOf(chunk);
    // An empty chunk marks the end. Bytes still held are given out first, and the read after that
    // fails.
    if (bytes.empty() && read_ahead_.empty()) return Result::Failure;
    if (bytes.empty()) break;
    read_ahead_ += bytes;
  }
  const size_t given = read_ahead_.copy(static_cast<char*>(buffer), count);
  read_ahead_.erase(0, given);
  if (count_read) *count_read = given;
  return Result::Ok;
}

// If the reader stands at 100 and the source at 160, a relative move of 10 becomes -50 and lands
// on 110.
Result ByteSourceStream::Seek(int64_t offset, uint32_t origin, uint64_t* new_position) {
  if (!source_) return Result::Failure;
  // The source is further on than the reader by what has been read ahead.
  if (origin == StreamSeekCurrent && __builtin_sub_overflow(offset, read_ahead_.size(), &offset)) {
    return Result::InvalidArgument;
  }
  uint64_t position = 0;
  TRY(source_->Seek(offset, origin, &position));
  // Dropped only after the source has moved, so a failed seek loses nothing.
  read_ahead_.clear();
  if (new_position) *new_position = position;
  return Result::Ok;
}

Result ByteSourceStream::Stat(STATSTG* statistics, uint32_t flags) {
  if (flags != StatFlagNoName || !statistics) return Result::InvalidArgument;
  *statistics = {.type = StorageTypeStream};
  return source_ ? source_->GetSize(&statistics->size) : Result::Failure;
}

}  // namespace nalto::ulmex
