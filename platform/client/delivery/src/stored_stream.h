// A regular file as a stored stream, read block by block. It ends where the file ended when it was opened.
#pragma once

#include "platform/client/delivery/src/file_stream.h"

namespace nalto {

class StoredStream final : public FileStream<IMossbeakStoredStream> {
 public:
  StoredStream(int descriptor, uint64_t size) : FileStream(descriptor), size_(size) {}

  Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) override;
  Result Poll(uint32_t* available, uint32_t* status) override;
  Result Seek(uint64_t offset, uint32_t flag) override;
  Result GetPosition(uint64_t* position) override { return Answer(position, position_); }
  Result GetSize(uint64_t* size) override { return Answer(size, size_); }
  Result IsEnded(bool* ended) override { return Answer(ended, position_ == size_); }

 private:
  const uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace nalto
