// The SAX reader of the module "xml", which tells a document as a series of events. Like every parser of the
// module it reads no file or URL that a document names, and refuses entities that grow without bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/channel.h"

namespace nalto {

// An element's attributes, without namespace declarations; valid during StartElement.
struct nsISAXAttributes : nsISupports {
  static constexpr InterfaceId<nsISAXAttributes> Iid{"7A2C94E0-58D3-4B61-9F08-C6E1B73D25A9"};

  virtual Result GetLength(uint32_t* length) = 0;
  virtual Result GetLocalName(uint32_t index, std::u16string& name) = 0;
  virtual Result GetValue(uint32_t index, std::u16string& value) = 0;

  // The value of an attribute that is not there is empty.
  virtual Result GetValueFromName(std::u16string_view uri, std::u16string_view local_name,
                                  std::u16string& value) = 0;
};

// A failure answered here ends the parse and becomes its result. One text may come in several pieces.
struct nsISAXContentHandler : nsISupports {
  static constexpr InterfaceId<nsISAXContentHandler> Iid{"2A99C757-DFEE-4806-BFF3-F721440412E0"};

  virtual Result StartDocument() = 0;
  virtual Result EndDocument() = 0;
  virtual Result StartElement(std::u16string_view uri, std::u16string_view local_name,
                              std::u16string_view qualified_name, nsISAXAttributes* attributes) = 0;
  virtual Result EndElement(std::u16string_view uri, std::u16string_view local_name,
                            std::u16string_view qualified_name) = 0;
  virtual Result Characters(std::u16string_view text) = 0;
};

struct nsISAXErrorHandler : nsISupports {
  static constexpr InterfaceId<nsISAXErrorHandler> Iid{"E02B6693-6CCA-11DA-BE43-001422106990"};

  // The document is not well-formed, and the parse ends with MalformedXml. It is told as soon as that is
  // found, and the message names the line.
  virtual Result FatalError(std::u16string_view message) = 0;
};

inline constexpr std::string_view SaxReaderContractId = PLATFORM_CONTRACT("saxparser/xmlreader;1");

// Reads one document, and lets go of its handlers and observer at the end of it.
struct nsISAXXMLReader : nsIStreamListener {
  static constexpr InterfaceId<nsISAXXMLReader, nsIStreamListener> Iid{
      "5556997E-D816-4218-8B54-803D4261206E"};

  virtual Result SetContentHandler(nsISAXContentHandler* handler) = 0;
  virtual Result SetErrorHandler(nsISAXErrorHandler* handler) = 0;

  virtual Result ParseFromString(std::u16string_view text) = 0;

  // The bytes are UTF-8 unless a byte-order mark or the XML declaration says otherwise.
  virtual Result ParseFromStream(nsIInputStream* stream) = 0;

  // Makes the reader ready to listen to a request. The observer, which may be null, hears the start before
  // any event and the stop, with the request's own status, after the last. Nothing of a cancelled request is
  // parsed. A parse that fails lets the request run on; its result is the answer of OnStopRequest.
  virtual Result ParseAsync(nsIRequestObserver* observer) = 0;
};

}  // namespace nalto
