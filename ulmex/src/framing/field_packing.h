// Big-endian integer fields, described by one letter each: c (8 bits), s (16), l (32) and h (64), in either
// case. Any other character ends the format. Nothing is undone after a failure.
#pragma once

#include <concepts>
#include <string_view>

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {
namespace detail {

// Walks a format, moving one field a call until the format ends or the stream fails.
class FieldCursor {
 public:
  FieldCursor(ByteStream& stream, std::string_view format) : stream_(stream), format_(format) {}

  bool Write(uint64_t value);

  template <class T>
  bool Read(T* target) {
    uint64_t value = 0;
    if (!ReadWide(value)) return false;
    *target = static_cast<T>(value);
    return true;
  }

  StreamResult result() const { return result_; }

 private:
  bool ReadWide(uint64_t& value);
  uint32_t TakeWidth();

  ByteStream& stream_;
  std::string_view format_;
  StreamResult result_ = StreamOk;
};

}  // namespace detail

// Writes the low bits of each value.
template <class... Integers>
StreamResult packFields(ByteStream& stream, std::string_view format, Integers... values) {
  detail::FieldCursor cursor(stream, format);
  static_cast<void>((cursor.Write(static_cast<uint64_t>(values)) && ...));
  return cursor.result();
}

// A target changes only when its whole field has been read.
template <std::integral... Integers>
StreamResult unpackFields(ByteStream& stream, std::string_view format, Integers*... targets) {
  detail::FieldCursor cursor(stream, format);
  static_cast<void>((cursor.Read(targets) && ...));
  return cursor.result();
}

}  // namespace nalto::ulmex
