// The status and the headers of a response.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nalto {

enum HttpStatus : uint32_t {
  HttpOk = 200,
  HttpPartialContent = 206,
  HttpNotModified = 304,
  HttpNotImplemented = 501,
};

struct HttpResponse {
  // Empty when there is none.
  std::string Header(const std::string& lower_case_name) const {
    const auto found = headers.find(lower_case_name);
    return found == headers.end() ? "" : found->second;
  }

  uint32_t status = 0;                         // 0 until a response has come.
  std::map<std::string, std::string> headers;  // By their names in lower case.
};

// What a partial response's "Content-Range" says: its first and last byte, and the length of the whole.
struct ContentRange {
  // Nothing unless the header states all three numbers, in an order that makes sense.
  static std::optional<ContentRange> Parse(const std::string& header) {
    ContentRange range;
    const int fields = std::sscanf(header.c_str(), "bytes %" SCNu64 "-%" SCNu64 "/%" SCNu64, &range.first,
                                   &range.last, &range.total);
    if (fields != 3 || range.first > range.last || range.last >= range.total) return std::nullopt;
    return range;
  }

  uint64_t size() const { return last - first + 1; }

  uint64_t first = 0;
  uint64_t last = 0;
  uint64_t total = 0;
};

}  // namespace nalto
