// Streams of bytes that can be read without waiting: from memory and from a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/component/ref.h"

namespace nalto {

struct nsIFile;

struct nsIInputStream : nsISupports {
  static constexpr InterfaceId<nsIInputStream> Iid{"37C1F8A2-6D49-4B0E-95A7-E2B40C8D13F6"};

  // Fills as much of the buffer as the stream has left; a count of 0 is the end.
  virtual Result Read(std::span<char> buffer, uint32_t* count) = 0;
};

inline constexpr std::string_view StringInputStreamContractId = PLATFORM_CONTRACT("io/string-input-stream;1");

struct nsIStringInputStream : nsIInputStream {
  static constexpr InterfaceId<nsIStringInputStream, nsIInputStream> Iid{
      "450CD2D4-F0FD-424D-B365-B1251F80FD53"};

  // The bytes are not copied, and must outlive the reading.
  virtual Result ShareData(std::string_view bytes) = 0;
};

inline constexpr std::string_view FileInputStreamContractId =
    PLATFORM_CONTRACT("network/file-input-stream;1");

struct nsIFileInputStream : nsIInputStream {
  static constexpr InterfaceId<nsIFileInputStream, nsIInputStream> Iid{
      "E3D56A20-C7EC-11D3-8CDA-0060B0FC14A3"};

  // Opens the file for reading.
  virtual Result Init(nsIFile* file) = 0;
};

// Appends the stream's next `count` bytes, or all that it has left if those are fewer.
inline Result AppendFromStream(nsIInputStream* stream, uint32_t count, std::string& bytes) {
  if (!stream) return Result::NullPointer;
  const size_t start = bytes.size();
  bytes.resize(start + count);
  uint32_t read = 0;
  const Result result = stream->Read({bytes.data() + start, count}, &read);
  bytes.resize(start + read);
  return result;
}

}  // namespace nalto
