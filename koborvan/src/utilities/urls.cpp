#include "koborvan/src/utilities/urls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "koborvan/src/utilities/settings.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

std::string EscapeControlCharacters(std::string_view text) {
  std::string escaped;
  for (const unsigned char letter : text) {
    if (std::iscntrl(letter)) {
      char code[sizeof "%0A"];
      std::snprintf(code, sizeof code, "%%%02X", letter);
      escaped += code;
    } else {
      escaped += static_cast<char>(letter);
    }
  }
  return escaped;
}

// Reads the path as the most lenient of servers would: unescaped, and with backslashes for slashes.
size_t CountDotSegments(nsINetUtil& utility, std::string_view url) {
  std::string path;
  utility.UnescapeString(url.substr(0, url.find_first_of("?#")), path);
  // URL parsers drop blanks at the end.
  path.erase(path.find_last_not_of(' ') + 1);

  size_t count = 0;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view segment = std::string_view(path).substr(start, end - start);
    if (segment == "." || segment == "..") ++count;
    start = end + 1;
  }
  return count;
}

}  // namespace

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

Result FillUrlTemplate(std::string_view url_template, std::string_view value, std::string& url) {
  const auto utility = GetService<nsINetUtil>(NetUtilContractId);
  if (!utility) return Result::Unexpected;

  std::string filled(url_template);
  ReplaceAll(filled, "%s", EscapeControlCharacters(value));
  if (CountDotSegments(*utility, filled) > CountDotSegments(*utility, url_template)) {
    return Result::InvalidArgument;
  }
  return Answer(&url, std::move(filled));
}

Result NewBackendUri(std::string_view url, nsIURI** uri) {
  const std::string& base_url = GetCatalogueSettings().brannox_base_url;
  Ref<nsIURI> base;
  if (!base_url.empty() && Failed(NewUri(base_url, nullptr, base.Out()))) return Result::Unexpected;
  return NewUri(url, base, uri);
}

}  // namespace nalto::koborvan
