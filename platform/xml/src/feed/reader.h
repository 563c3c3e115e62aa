// Reads the RSS and Atom dialects into one model.
#pragma once

#include "platform/xml/src/feed/model.h"

namespace nalto::xml {

// Takes well-formed UTF-8; whatever follows the root element is ignored. Null if it is no complete feed.
Ref<Feed> ReadFeed(std::string_view document, nsIURI* base);

}  // namespace nalto::xml
