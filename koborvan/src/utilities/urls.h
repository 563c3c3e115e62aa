// The URLs of the back end's documents.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/result.h"

namespace nalto {
struct nsIURI;
}

namespace nalto::koborvan {

// What a replacement brings in is not searched again. `from` must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Puts an ID, a URN or search words in the place of every "%s". Only control characters are escaped, so that
// they cannot end a request's line. A value that would climb out of the template's path with dot segments is
// an InvalidArgument.
Result FillUrlTemplate(std::string_view url_template, std::string_view value, std::string& url);

// The URI of an absolute URL, or of one relative to the back end's base. A base that does not parse is
// Unexpected.
Result NewBackendUri(std::string_view url, nsIURI** uri);

}  // namespace nalto::koborvan
