// A libxml2 tree behind nsIDOMDocument.
#pragma once

#include "platform/component/implements.h"
#include "platform/xml/dom.h"
#include "platform/xml/src/parser.h"

namespace nalto::xml {

// How this module gets at the tree of a document that it has handed out.
struct ITreeHolder : nsIDOMDocument {
  static constexpr InterfaceId<ITreeHolder, nsIDOMDocument> Iid{"7F5D2A90-C318-4E6B-94A2-0B6E83D1F7C5"};

  virtual xmlDoc* tree() = 0;
};

// Null for a null document, or one from elsewhere.
xmlDoc* TreeOf(nsIDOMDocument* document);

// A null tree stands for an allocation that failed.
Result NewDocument(OwnedDocument tree, nsIDOMDocument** document);

}  // namespace nalto::xml
