// Undoes the escape coding that lets a receiver find the next frame in the middle of a live stream. In the
// coded bytes, the pattern followed by the escape byte stands for the pattern itself, and the pattern
// followed by the boundary byte is a marker that stands for nothing. The source may deliver its bytes cut
// anywhere.
#pragma once

#include <string_view>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {

struct EscapeCoding {
  std::string_view pattern;  // Not empty, and its first byte occurs nowhere else in it.
  uint8_t escape;
  uint8_t boundary;
};

inline constexpr EscapeCoding LiveEscapeCoding{"afr", 'o', 'i'};

class EscStreamReader final : public ByteStream {
 public:
  EscStreamReader(ByteStream& source, const EscapeCoding& coding) : source_(source), coding_(coding) {}

  StreamResult writeByte(uint8_t) override { return StreamError; }
  StreamResult write(const uint8_t*, uint32_t&) override { return StreamError; }

  // After StreamError, which means malformed input, only resync makes the reader usable again.
  StreamResult readByte(uint8_t& value) override;
  StreamResult read(uint8_t* buffer, uint32_t& length) override;

  // Forgets what is held back, and discards everything up to the next boundary marker, now or in later reads.
  StreamResult resync();

 private:
  StreamResult skipToBoundary();
  StreamResult decodeByte(uint8_t& value);
  StreamResult ReleaseHeldBytes(uint8_t& value);

  ByteStream& source_;
  const EscapeCoding coding_;
  size_t matched_ = 0;   // Leading bytes of the pattern that have been seen and are held back.
  size_t replayed_ = 0;  // How many of them have been delivered as data; 0 while they may still be a pattern.
  uint8_t current_ = 0;  // The last byte taken from the source.
  bool resyncing_ = false;
};

}  // namespace nalto::ulmex
