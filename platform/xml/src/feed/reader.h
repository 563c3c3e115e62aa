// Reads the RSS and Atom dialects into one model.
#pragma once

#include "platform/xml/src/feed/model.h"
#include "platform/xml/src/parser.h"

namespace nalto::xml {

// Takes UTF-8; whatever follows the root element is ignored. Null if it is no complete feed, or if it is not
// well-formed and its faults end the parse. Recovered, an item found inside an element that was left open
// ends that element's text, and one inside an item left open ends that item.
Ref<Feed> ReadFeed(std::string_view document, nsIURI* base, Parser::Faults faults);

}  // namespace nalto::xml
