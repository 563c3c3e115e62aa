// Whole XML documents in memory: parsing, loading, transforming and writing them.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/channel.h"

namespace nalto {

struct nsIDOMElement : nsISupports {
  static constexpr InterfaceId<nsIDOMElement> Iid{"C1E85B37-0A94-4D2F-86C3-4F7D92A0E1B8"};

  virtual Result GetLocalName(std::u16string& name) = 0;
  virtual Result GetNamespaceURI(std::u16string& uri) = 0;
};

struct nsIDOMDocument : nsISupports {
  static constexpr InterfaceId<nsIDOMDocument> Iid{"39F6A0D8-E7B2-4C54-A91E-85D03C6B7F42"};

  // Null for a document without a root element, which a transformation can make.
  virtual Result GetDocumentElement(nsIDOMElement** element) = 0;
};

// A text that does not parse gives a document all the same. Its root has this name and holds the message.
inline constexpr std::u16string_view ParserErrorElement = u"parsererror";
inline constexpr std::u16string_view ParserErrorNamespace = u"urn:nalto:xml:parsererror";

inline constexpr std::string_view DomParserContractId = PLATFORM_CONTRACT("xmlextras/domparser;1");

struct nsIDOMParser : nsISupports {
  static constexpr InterfaceId<nsIDOMParser> Iid{"E6047D1A-B39C-4F85-8D72-1AC5F8E9630B"};

  virtual Result ParseFromString(std::u16string_view text, nsIDOMDocument** document) = 0;
};

inline constexpr std::string_view DomSerializerContractId = PLATFORM_CONTRACT("xmlextras/xmlserializer;1");

struct nsIDOMSerializer : nsISupports {
  static constexpr InterfaceId<nsIDOMSerializer> Iid{"58B3C92E-4F17-4A06-BE49-D02A6E81C7F3"};

  // Indented UTF-8 with an XML declaration and a final newline.
  virtual Result SerializeToString(nsIDOMDocument* document, std::string& text) = 0;
};

inline constexpr std::string_view SyncLoadServiceContractId =
    PLATFORM_CONTRACT("content/syncload-dom-service;1");

struct nsISyncLoadDOMService : nsISupports {
  static constexpr InterfaceId<nsISyncLoadDOMService> Iid{"0D92F6B5-83E1-4C7A-95B0-6E4C1D38A27F"};

  // Reads the channel of a "file" or "chrome" URL to its end.
  virtual Result LoadDocumentAsXML(nsIChannel* channel, nsIDOMDocument** document) = 0;
};

inline constexpr std::string_view XsltProcessorContractId =
    PLATFORM_CONTRACT("document-transformer;1?type=xslt");

// XSLT 1.0. A stylesheet can neither read nor write a file or a URL, so it cannot include another.
struct nsIXSLTProcessor : nsISupports {
  static constexpr InterfaceId<nsIXSLTProcessor> Iid{"A47E18C9-6B05-4E3D-B8F2-37D95A0C4E61"};

  virtual Result ImportStylesheet(nsIDOMDocument* stylesheet) = 0;
  virtual Result TransformToDocument(nsIDOMDocument* source, nsIDOMDocument** result) = 0;
};

}  // namespace nalto
