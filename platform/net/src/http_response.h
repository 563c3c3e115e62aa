// The status and the headers of a response.
#pragma once

#include <cstdint>
#include <map>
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

}  // namespace nalto
