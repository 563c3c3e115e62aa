// Reads the RSS and Atom dialects into one model.
#pragma once

#include "platform/xml/src/feed/model.h"
#include "platform/xml/src/parser.h"

namespace nalto::xml {

// Takes UTF-8; whatever follows the root element is ignored. Null if it is no complete feed, or if it is not
// well-formed and its faults end the parse. Where they are recovered, an element left open hides what follows
// it from neither its item nor the channel, and a new item ends the one left open.
Ref<Feed> ReadFeed(std::string_view document, nsIURI* base, Parser::Faults faults);

}  // namespace nalto::xml
