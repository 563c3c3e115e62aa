// Whole XML documents and stylesheets, loaded before the call returns.
#pragma once

#include <string_view>

#include "platform/component/result.h"

namespace nalto {
struct nsIDOMDocument;
struct nsIURI;
struct nsIXSLTProcessor;
}  // namespace nalto

namespace nalto::koborvan {

// A document that does not parse is a Failure.
Result LoadXmlDocument(std::string_view spec, nsIURI* base, nsIDOMDocument** document);

// Failure for the document that the platform's parser gives in place of one that does not parse.
Result HasParserError(nsIDOMDocument* document);

// A processor for one of the module's stylesheets in chrome/content.
Result CreateXsltProcessor(std::string_view file_name, nsIXSLTProcessor** processor);

}  // namespace nalto::koborvan
