// The byte-level interface through which the framed stream format is read and written.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/result.h"

namespace nalto::ulmex {

enum StreamResult : uint32_t {
  StreamOk = 0,
  StreamEnd = 1,         // The source has ended for good.
  StreamError = 2,       // Bad data, no memory, or an operation that the stream refuses.
  StreamWouldBlock = 3,  // No data or no room for now; try again later.
};

// Anything but StreamOk ends the operation at hand, so TRY passes it on.
constexpr bool Failed(StreamResult result) { return result != StreamOk; }
using nalto::Failed;

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  virtual StreamResult writeByte(uint8_t value) = 0;

  // `length` comes back as the number of bytes accepted.
  virtual StreamResult write(const uint8_t* buffer, uint32_t& length) = 0;

  virtual StreamResult readByte(uint8_t& value) = 0;

  // `length` comes back as the number of bytes delivered. A short read consumes them and says why it was
  // short.
  virtual StreamResult read(uint8_t* buffer, uint32_t& length) = 0;

  // A short cut for readers that look for a byte: delivers up to `limit` bytes that come before the next
  // `stop`, and gives their number. A stream may deliver fewer than it has, or none.
  virtual uint32_t readBefore(uint8_t /*stop*/, uint8_t* /*buffer*/, uint32_t /*limit*/) { return 0; }

  // One write of the text's bytes, whatever they are.
  StreamResult writeText(std::string_view text) {
    if (text.size() > UINT32_MAX) return StreamError;
    auto length = static_cast<uint32_t>(text.size());
    return write(reinterpret_cast<const uint8_t*>(text.data()), length);
  }
};

}  // namespace nalto::ulmex
