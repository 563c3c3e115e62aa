/*
 * Feeds bytes to libxml2's push parser and turns its callbacks into calls on an Events listener,
 * or has the library build a tree when there is none. Push and PushAll hand over pieces, Finish
 * marks the end, and TakeDocument gives away the tree. The callbacks find their Parser through the
 * library's context and share its result: the first failure silences them and stops further
 * pieces. Entities are priced when declared and charged when looked up, which bounds their
 * expansion in both modes.
 */
#include "platform/xml/src/parser.h"

#include <libxml/SAX2.h>

#include <algorithm>
#include <new>
#include <utility>

namespace nalto::xml {
namespace {

constexpr size_t PieceSize = 64 * 1024;

// Entities may add this much to any document, and beyond that a multiple of its size.
constexpr size_t FreeExpansion = 1024 * 1024;
// A document of 1,000 bytes may thus expand by 1,048,576 + 10 * 1,000 = 1,058,576 bytes.
constexpr size_t ExpansionFactor = 10;

// An empty entity still takes time to expand.
constexpr size_t ReferenceCost = 16;

std::string_view Between(const xmlChar* begin, const xmlChar* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)};
}

}  // namespace

// The library passes its context, which is a nested one while it expands an entity.
struct Parser::Callbacks {
  static Parser& Of(void* context) {
    return *static_cast<Parser*>(static_cast<xmlParserCtxt*>(context)->_private);
  }

  template <class Call>
  static void Run(void* context, Call call) {
    Parser& parser = Of(context);
    // The library may go on through the rest of a piece after a failure. Later callbacks then do
    // nothing, so the first result stands.
    if (Failed(parser.result_)) return;
    // An exception must not unwind through the library's C frames, so lack of memory becomes a
    // result.
    try {
      call(parser);
    } catch (const std::bad_alloc&) {
      parser.result_ = Result::OutOfMemory;
    }
  }

  static void Start(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int count, int defaulted, const xmlChar** fields) {
    Run(context, [&](Parser& parser) {
      // The defaults of a DTD are left out: like entities, they multiply a document's size.
      constexpr int FieldsPerAttribute = 5;
      parser.attributes_.clear();
      // The library puts defaulted attributes last, so the loop stops before them: with count 3
      // and defaulted 1 it reads two groups. Each group holds local name, prefix, URI, and the
      // value's begin and end, as the value has no terminator.
      for (int index = 0; index < count - defaulted; ++index, fields += FieldsPerAttribute) {
        parser.attributes_.push_back(
            {{View(fields[2]), View(fields[1]), View(fields[0])}, Between(fields[3], fields[4])});
      }
      parser.result_ = parser.events_->OnStart({View(uri), View(prefix), View(local)}, parser.attributes_);
    });
  }

  static void End(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
    Run(context, [&](Parser& parser) {
      parser.result_ = parser.events_->OnEnd({View(uri), View(prefix), View(local)});
    });
  }

  static void Text(void* context, const xmlChar* text, int size) {
    Run(context,
        [&](Parser& parser) { parser.result_ = parser.events_->OnText(Between(text, text + size)); });
  }

  // Only entities whose text stands in the document come into being, and they may use only earlier ones.
  static void DeclareEntity(void* context, const xmlChar* name, int type, const xmlChar*, const xmlChar*,
                            xmlChar* content) {
    if (type != XML_INTERNAL_GENERAL_ENTITY) return;
    Run(context, [&](Parser& parser) {
      const std::string_view text = View(content);
      // The price covers nested entities: "0123456789" as a costs 16 + 10 = 26, and "&a;&a;" as b
      // costs 16 + 6 + 2 * 26 = 74.
      size_t size = ReferenceCost + text.size();
      for (size_t at = text.find('&'); at != text.npos; at = text.find('&', at + 1)) {
        const std::string used(text.substr(at + 1, text.find_first_of(";&", at + 1) - at - 1));
        if (const auto known = parser.expanded_sizes_.find(used); known != parser.expanded_sizes_.end()) {
          size += known->second;
        } else if (!used.starts_with('#') && !xmlGetPredefinedEntity(XmlText(used))) {
          // The entity stays undeclared. Its own name is not recorded yet, so a first declaration
          // that uses itself ends here too, and no cycle can form.
          return;
        }
      }
      if (size > FreeExpansion) return parser.Malformed("an entity is too large");
      // A second declaration of a name leaves the first price in place, just as in XML the first
      // declaration binds.
      parser.expanded_sizes_.emplace(View(name), size);
      xmlSAX2EntityDecl(context, name, type, nullptr, nullptr, content);
    });
  }

  static xmlEntity* GetEntity(void* context, const xmlChar* name) {
    Run(context, [&](Parser& parser) {
      const auto known = parser.expanded_sizes_.find(View(name));
      // The full price is charged before the library gets the entity, so the limit acts ahead of
      // the expansion.
      if (known != parser.expanded_sizes_.end()) parser.bytes_expanded_ += known->second;
      if (parser.bytes_expanded_ > FreeExpansion + ExpansionFactor * parser.bytes_read_) {
        parser.Malformed("the entities expand too far");
      }
    });
    auto* const library = static_cast<xmlParserCtxt*>(context);
    if (Failed(Of(context).result_)) {
      // While the document counts as well-formed, the library would look the entity up by itself.
      library->wellFormed = 0;
      return nullptr;
    }
    xmlEntity* const entity = xmlSAX2GetEntity(context, name);
    // Past a fault it recovers from, the library would drop the entity's text.
    if (entity && Of(context).faults_ == Faults::Recovered) library->wellFormed = 1;
    return entity;
  }

  static void Error(void* context, xmlError* error) {
    // In recovery a fault of the document is passed over here, while the entity bounds call
    // Malformed themselves and still end the parse.
    if (error->level != XML_ERR_FATAL || Of(context).faults_ == Faults::Recovered) return;
    Run(context, [&](Parser& parser) { parser.Malformed(error->message ? error->message : ""); });
  }

  static xmlSAXHandler Handler(bool builds_tree) {
    xmlSAXHandler handler{};
    if (builds_tree) {
      xmlSAXVersion(&handler, 2);
      handler.externalSubset = nullptr;
      handler.resolveEntity = nullptr;
      handler.attributeDecl = nullptr;
    } else {
      handler.initialized = XML_SAX2_MAGIC;
      // These two make the place where the library keeps the entities.
      handler.startDocument = xmlSAX2StartDocument;
      handler.internalSubset = xmlSAX2InternalSubset;
      handler.startElementNs = Start;
      handler.endElementNs = End;
      // CDATA sections have no callback of their own here, so the library reports them through
      // this one as well.
      handler.characters = handler.ignorableWhitespace = Text;
    }
    handler.entityDecl = DeclareEntity;
    handler.getEntity = GetEntity;
    handler.serror = Error;
    return handler;
  }
};

Parser::Parser(Encoding encoding, Events* events, Faults faults) : events_(events), faults_(faults) {
  xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  xmlSAXHandler handler = Callbacks::Handler(/*builds_tree=*/!events);
  context_.reset(xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
  // With the result failed from the start, Push and Finish never reach the missing context.
  if (!context_) {
    result_ = Result::OutOfMemory;
    return;
  }
  context_->_private = this;
  // References are replaced by their text, the network is barred and CDATA becomes plain text. For
  // Utf8 the declared encoding is ignored, since it may still name the one the text was converted
  // from.
  xmlCtxtUseOptions(context_.get(), XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOCDATA |
                                        (encoding == Encoding::Utf8 ? XML_PARSE_IGNORE_ENC : 0) |
                                        (faults == Faults::Recovered ? XML_PARSE_RECOVER : 0));
}

// Freeing the library's context does not free its tree, so a tree nobody took is released here.
Parser::~Parser() { TakeDocument(); }

Result Parser::Push(std::string_view bytes) {
  // Small pieces let a failure stop the parse early: 150,000 bytes go in as 65,536, 65,536 and
  // 18,928.
  for (size_t at = 0; at < bytes.size() && Succeeded(result_); at += PieceSize) {
    Parse(bytes.substr(at, PieceSize), /*last=*/false);
  }
  return result_;
}

Result Parser::PushAll(nsIInputStream& stream) {
  for (std::string piece;; piece.clear()) {
    TRY(AppendFromStream(&stream, PieceSize, piece));
    if (piece.empty()) return result_;
    TRY(Push(piece));
  }
}

Result Parser::Finish() {
  if (Succeeded(result_)) Parse({}, /*last=*/true);
  return result_;
}

OwnedDocument Parser::TakeDocument() {
  // The context forgets the tree, so it has one owner and a second call answers null.
  return OwnedDocument(context_ ? std::exchange(context_->myDoc, nullptr) : nullptr);
}

void Parser::Parse(std::string_view bytes, bool last) {
  bytes_read_ += bytes.size();
  const int error = xmlParseChunk(context_.get(), bytes.data(), static_cast<int>(bytes.size()), last);
  // While recovering, the library answers the last fault it read past.
  if (error != 0 && Succeeded(result_) && faults_ == Faults::EndTheParse) {
    // This covers errors that no callback has turned into a result; a more exact message set
    // earlier is kept.
    Malformed("the bytes cannot be read");
  }
}

void Parser::Malformed(std::string_view message) {
  result_ = Result::MalformedXml;
  message_ = "line " + std::to_string(xmlSAX2GetLineNumber(context_.get())) + ": ";
  message_ += message.substr(0, message.find('\n'));
}

}  // namespace nalto::xml
