/*
 * Puts libxml2 trees behind the DOM interfaces, with a parser for strings, a synchronous loader
 * for channels and a serializer. Both readers feed a Parser and leave the rest to FinishDocument,
 * which wraps the parsed tree or an error tree in a Document. TreeOf leads back from the interface
 * to the tree, as the serializer needs.
 */
#include "platform/xml/src/document.h"

#include "platform/component/text.h"
#include "platform/xml/src/components.h"

namespace nalto::xml {
namespace {

class Element final : public Implements<nsIDOMElement> {
 public:
  // Copies both names, so the element stays usable after its document and tree are gone.
  explicit Element(const xmlNode& node)
      : name_(ToUtf16(View(node.name))), uri_(ToUtf16(View(node.ns ? node.ns->href : nullptr))) {}

  Result GetLocalName(std::u16string& name) override { return Answer(&name, name_); }
  Result GetNamespaceURI(std::u16string& uri) override { return Answer(&uri, uri_); }

 private:
  const std::u16string name_;
  const std::u16string uri_;
};

class Document final : public Implements<ITreeHolder> {
 public:
  explicit Document(OwnedDocument tree) : tree_(std::move(tree)) {}

  Result GetDocumentElement(nsIDOMElement** element) override {
    const xmlNode* root = xmlDocGetRootElement(tree_.get());
    return root ? MakeRef<Element>(*root).CopyTo(element) : Answer(element, nullptr);
  }

  xmlDoc* tree() override { return tree_.get(); }

 private:
  const OwnedDocument tree_;
};

OwnedDocument ErrorTree(const std::string& message) {
  OwnedDocument tree(xmlNewDoc(nullptr));
  // The raw variant takes the message as plain text, so an "&" in it is not read as the start of
  // an entity reference.
  xmlNode* root =
      xmlNewDocRawNode(tree.get(), nullptr, XmlText(ToUtf8(ParserErrorElement)), XmlText(message));
  // xmlNewNs hangs the declaration on the root, which frees it with the tree; xmlSetNs then puts
  // the root into that namespace.
  xmlSetNs(root, xmlNewNs(root, XmlText(ToUtf8(ParserErrorNamespace)), nullptr));
  xmlDocSetRootElement(tree.get(), root);
  return tree;
}

// A failed push keeps its own result and skips Finish. Malformed XML is answered with the error
// document, while other failures go back to the caller.
Result FinishDocument(Parser& parser, Result pushed, nsIDOMDocument** document) {
  const Result result = Failed(pushed) ? pushed : parser.Finish();
  if (result == Result::MalformedXml) return NewDocument(ErrorTree(parser.message()), document);
  TRY(result);
  return NewDocument(parser.TakeDocument(), document);
}

class DomParser final : public Implements<nsIDOMParser> {
 public:
  Result ParseFromString(std::u16string_view text, nsIDOMDocument** document) override {
    TRY(Answer(document, nullptr));
    // The text is converted to UTF-8 below, so an encoding named in its XML declaration no longer
    // describes the bytes.
    Parser parser(Parser::Encoding::Utf8);
    return FinishDocument(parser, parser.Push(ToUtf8(text)), document);
  }
};

class SyncLoadService final : public Implements<nsISyncLoadDOMService> {
 public:
  Result LoadDocumentAsXML(nsIChannel* channel, nsIDOMDocument** document) override {
    TRY(Answer(document, nullptr));
    if (!channel) return Result::NullPointer;
    Ref<nsIInputStream> stream;
    TRY(channel->Open(stream.Out()));
    Parser parser(Parser::Encoding::AsDeclared);
    return FinishDocument(parser, parser.PushAll(*stream), document);
  }
};

class DomSerializer final : public Implements<nsIDOMSerializer> {
 public:
  Result SerializeToString(nsIDOMDocument* document, std::string& text) override {
    xmlDoc* const tree = TreeOf(document);
    if (!tree) return Result::InvalidArgument;
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(tree, &bytes, &size, "UTF-8", /*format=*/true);
    // The buffer comes from libxml2's allocator and must go back through xmlFree; a null one is
    // left alone.
    const std::unique_ptr<xmlChar, xmlFreeFunc> owner(bytes, xmlFree);
    return bytes ? Answer(&text, View(bytes)) : Result::OutOfMemory;
  }
};

}  // namespace

// The pointer is borrowed: the document keeps ownership, so the tree is valid only while the
// document lives.
xmlDoc* TreeOf(nsIDOMDocument* document) {
  const auto holder = Query<ITreeHolder>(document);
  return holder ? holder->tree() : nullptr;
}

Result NewDocument(OwnedDocument tree, nsIDOMDocument** document) {
  return tree ? MakeRef<Document>(std::move(tree)).CopyTo(document) : Result::OutOfMemory;
}

// The extern declarations in components.h give these constants external linkage, which constexpr
// alone would not.
constexpr Constructor NewDomParser = Construct<DomParser>;
constexpr Constructor NewSyncLoadService = Construct<SyncLoadService>;
constexpr Constructor NewDomSerializer = Construct<DomSerializer>;

}  // namespace nalto::xml
