// The one way into libxml2's parser. It takes a document in pieces and tells it as events or builds its tree.
// It loads nothing that the document names, and entities may add only in proportion to the document's size.
#pragma once

#include <libxml/parser.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component/owned.h"
#include "platform/net/streams.h"

namespace nalto::xml {

using OwnedDocument = Owned<xmlDoc, xmlFreeDoc>;

inline std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }
inline const xmlChar* XmlText(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Takes the place of the libraries' printing: failures are answered instead.
inline void IgnoreMessage(void*, const char*, ...) {}

struct Name {
  std::string_view uri;
  std::string_view prefix;
  std::string_view local;
};

struct Attribute {
  Name name;
  std::string_view value;
};

// Texts are UTF-8 and last for the call. A failure ends the parse and becomes its result.
class Events {
 public:
  virtual Result OnStart(const Name& name, std::span<const Attribute> attributes) = 0;
  virtual Result OnEnd(const Name& name) = 0;
  virtual Result OnText(std::string_view text) = 0;

 protected:
  ~Events() = default;
};

class Parser {
 public:
  enum class Encoding { AsDeclared, Utf8 };

  // Recovered, the library reads on past what is not well-formed and the events tell what it made of it. The
  // bounds on entities still end the parse.
  enum class Faults { EndTheParse, Recovered };

  // Without events it builds the tree.
  explicit Parser(Encoding encoding, Events* events = nullptr, Faults faults = Faults::EndTheParse);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser();

  // Each answers the first failure so far, which is MalformedXml for a fault of the document.
  Result Push(std::string_view bytes);
  Result PushAll(nsIInputStream& stream);
  Result Finish();

  // What is wrong with a malformed document, and on which line.
  const std::string& message() const { return message_; }

  OwnedDocument TakeDocument();

 private:
  struct Callbacks;

  void Parse(std::string_view bytes, bool last);
  void Malformed(std::string_view message);

  Events* const events_;
  const Faults faults_;
  Owned<xmlParserCtxt, xmlFreeParserCtxt> context_;
  Result result_ = Result::Ok;
  std::string message_;
  std::vector<Attribute> attributes_;

  std::map<std::string, size_t, std::less<>> expanded_sizes_;  // Of the declared entities.
  size_t bytes_read_ = 0;
  size_t bytes_expanded_ = 0;
};

}  // namespace nalto::xml
