// Collects what the framing code writes. It never fails.
#pragma once

#include <string>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::pack {

class MemorySink final : public ulmex::ByteStream {
 public:
  ulmex::StreamResult writeByte(uint8_t value) override {
    bytes += static_cast<char>(value);
    return ulmex::StreamOk;
  }
  // Leaves `length` as it came, because all of the bytes are taken.
  ulmex::StreamResult write(const uint8_t* buffer, uint32_t& length) override {
    bytes.append(reinterpret_cast<const char*>(buffer), length);
    return ulmex::StreamOk;
  }
  ulmex::StreamResult readByte(uint8_t&) override { return ulmex::StreamError; }
  ulmex::StreamResult read(uint8_t*, uint32_t&) override { return ulmex::StreamError; }

  // Grows with each write and is never emptied here, so PackLive makes a new sink for each frame.
  std::string bytes;
};

}  // namespace nalto::pack
