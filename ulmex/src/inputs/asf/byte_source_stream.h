// A byte source as the COM stream through which the Windows Media reader reads. It pulls whole chunks, and
// keeps what the reader has not taken yet.
#pragma once

#include <string>

#include "platform/component/implements.h"
#include "platform/graph/byte_source.h"
#include "platform/media/com.h"

namespace nalto::ulmex {

class ByteSourceStream final : public ImplementsAtomic<IStream> {
 public:
  // The source is borrowed until Detach, after which every call fails. It may be null.
  explicit ByteSourceStream(ISeekableByteSource* source) : source_(source) {}
  void Detach() { source_ = nullptr; }

  // Gives fewer bytes only at the end, and fails when there are none.
  Result Read(void* buffer, uint32_t count, uint32_t* count_read) override;
  Result Seek(int64_t offset, uint32_t origin, uint64_t* new_position) override;
  Result Stat(STATSTG* statistics, uint32_t flags) override;

 private:
  ISeekableByteSource* source_;
  std::string read_ahead_;
};

}  // namespace nalto::ulmex
