// A stream over a string, so that the framing code is tested against bytes and not against itself.
#pragma once

#include <algorithm>
#include <string>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {

class StringStream final : public ByteStream {
 public:
  explicit StringStream(std::string contents = {}) : bytes(std::move(contents)) {}

  StreamResult writeByte(uint8_t value) override {
    return writeText(std::string(1, static_cast<char>(value)));
  }

  StreamResult write(const uint8_t* buffer, uint32_t& length) override {
    if (bytes.size() + length > room) return StreamWouldBlock;
    bytes.append(buffer, buffer + length);
    return StreamOk;
  }

  StreamResult readByte(uint8_t& value) override {
    uint32_t length = 1;
    return read(&value, length);
  }

  StreamResult read(uint8_t* buffer, uint32_t& length) override {
    const bool enough = length <= bytes.size();
    length = bytes.copy(reinterpret_cast<char*>(buffer), length);
    bytes.erase(0, length);
    return enough ? StreamOk : when_dry;
  }

  std::string bytes;  // Written and not yet read.
  size_t room = SIZE_MAX;
  StreamResult when_dry = StreamWouldBlock;
};

// Appends up to `count` bytes of a stream to `text`.
inline StreamResult ReadInto(std::string& text, ByteStream& stream, uint32_t count) {
  std::string piece(count, '\0');
  const StreamResult result = stream.read(reinterpret_cast<uint8_t*>(piece.data()), count);
  text.append(piece, 0, count);
  return result;
}

}  // namespace nalto::ulmex
