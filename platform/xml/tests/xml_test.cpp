// The SAX reader, whole documents and XSLT.
#include "platform/component/implements.h"
#include "platform/component/text.h"
#include "platform/testing/runtime_test.h"
#include "platform/xml/dom.h"
#include "platform/xml/sax.h"

namespace nalto::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Writes the events down as "(name attribute=value)text(/)".
class EventLog final : public Implements<nsISAXContentHandler, nsISAXErrorHandler> {
 public:
  Result StartDocument() override { return Note(u"["); }
  Result EndDocument() override { return Note(u"]"); }
  Result Characters(std::u16string_view text) override { return Note(text); }
  Result EndElement(std::u16string_view, std::u16string_view, std::u16string_view) override {
    return Note(u"(/)");
  }
  Result FatalError(std::u16string_view message) override {
    return Note(u"!" + std::u16string(message.substr(0, 6)));
  }

  Result StartElement(std::u16string_view, std::u16string_view name, std::u16string_view,
                      nsISAXAttributes* attributes) override {
    // Lets a test play a handler that stops the parse. It returns before Note, so the refused
    // element leaves no trace in the log.
    if (name == u"refused") return Result::Abort;
    std::u16string event = u"(" + std::u16string(name), key, value;
    // The loop ends at the first index that the attribute list refuses, so it relies on an error
    // for an index past the end.
    for (uint32_t index = 0; Succeeded(attributes->GetLocalName(index, key)); ++index) {
      attributes->GetValue(index, value);
      event.append(u" ").append(key).append(u"=").append(value);
    }
    return Note(event + u")");
  }

  std::string events;

 private:
  // Adjacent texts run together without a mark, so the log does not depend on how many Characters
  // calls a text was divided into.
  Result Note(std::u16string_view text) { return Answer(&events, events + ToUtf8(text)); }
};

class Xml : public RuntimeTest {
 protected:
  Xml() : RuntimeTest({"services", "net", "xml"}) { WriteFile(secret_, "<a>SECRET</a>"); }

  // Gives the reader the pieces as a request would.
  static std::string Events(std::initializer_list<std::string_view> pieces, Result expected = Result::Ok) {
    const auto log = MakeRef<EventLog>();
    const auto reader = CreateInstance<nsISAXXMLReader>(SaxReaderContractId);
    reader->SetContentHandler(log);
    reader->SetErrorHandler(log);
    // The handlers must be in place by now, because this call already sends StartDocument. A null
    // request counts as one that has not failed.
    reader->OnStartRequest(nullptr, nullptr);
    for (const std::string_view piece : pieces) {
      const auto stream = CreateInstance<nsIStringInputStream>(StringInputStreamContractId);
      stream->ShareData(piece);
      // Success is expected even after a fault or a refusal; the reader keeps the failure for
      // OnStopRequest.
      EXPECT_OK(reader->OnDataAvailable(nullptr, nullptr, stream, 0, piece.size()));
    }
    EXPECT_EQ(reader->OnStopRequest(nullptr, nullptr, Result::Ok), expected);
    return log->events;
  }

  static Ref<nsIDOMDocument> Parse(std::string_view text) {
    Ref<nsIDOMDocument> document;
    // Malformed text is expected to succeed as well, yielding a document with a parsererror
    // element in it.
    EXPECT_OK(
        CreateInstance<nsIDOMParser>(DomParserContractId)->ParseFromString(ToUtf16(text), document.Out()));
    return document;
  }

  static std::string Write(nsIDOMDocument* document) {
    std::string text;
    EXPECT_OK(CreateInstance<nsIDOMSerializer>(DomSerializerContractId)->SerializeToString(document, text));
    return text;
  }

  // Empty if it fails.
  static std::string Transform(const std::string& rules, std::string_view source) {
    const auto processor = CreateInstance<nsIXSLTProcessor>(XsltProcessorContractId);
    // The result is not checked, because a stylesheet that fails to import makes the transform
    // below fail, and that gives the empty string.
    processor->ImportStylesheet(
        Parse("<x:stylesheet version='1.0' xmlns:x='http://www.w3.org/1999/XSL/Transform'>" + rules +
              "</x:stylesheet>"));
    Ref<nsIDOMDocument> result;
    return Succeeded(processor->TransformToDocument(Parse(source), result.Out())) ? Write(result) : "";
  }

  // Built from the base class's folder_, and ready before the constructor's body writes the file.
  const std::string secret_ = folder_ / "secret.xml";
};

TEST_F(Xml, TheEventsAreTheSameWhereverTheInputIsSplit) {
  // Both spellings must give one and the same log, the first in UTF-8 with CDATA and the second in
  // declared ISO-8859-1.
  for (const std::string_view document :
       {"<a xmlns:n='u' n:k='é&amp;'>é<![CDATA[<é>]]><n:b/>&#8364;</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a k='\xE9&amp;'>\xE9&lt;\xE9><b/>&#8364;</a>"}) {
    // The cut falls at every byte, so it also divides the two bytes of "é", an entity, the CDATA
    // markers and the XML declaration. At either end one of the pieces is empty.
    for (size_t split = 0; split <= document.size(); ++split) {
      EXPECT_EQ(Events({document.substr(0, split), document.substr(split)}), "[(a k=é&)é<é>(b)(/)€(/)]")
          << split;
    }
  }
}

TEST_F(Xml, AFaultOrARefusalEndsTheEvents) {
  // No closing "]" appears after a fault. The first is found on the second line, and <c/> after it
  // is not reported. The next two, an open element and an empty input, come to light when the
  // input ends.
  EXPECT_EQ(Events({"<a>\n<b></a><c/>"}, Result::MalformedXml), "[(a)\n(b)!line 2");
  EXPECT_EQ(Events({"<a><b/>"}, Result::MalformedXml), "[(a)(b)(/)!line 1");
  EXPECT_EQ(Events({}, Result::MalformedXml), "[!line 1");
  // The handler's own refusal comes back as Abort and is not passed to the error handler, hence no
  // "!". The second piece is ignored.
  EXPECT_EQ(Events({"<a><refused/><b/>", "</a>"}, Result::Abort), "[(a)");
}

TEST_F(Xml, ADocumentsOwnEntitiesAreExpanded) {
  const std::string document =
      "<!DOCTYPE a [<!ENTITY one 'x&amp;'><!ENTITY two '&one;y'>]><a k='&two;'>&two;&two;</a>";
  // Entity two expands through one: "&one;y" becomes "x&amp;y" and is read as "x&y", once in the
  // attribute and twice in the text.
  EXPECT_EQ(Events({document}), "[(a k=x&y)x&yx&y(/)]");
  EXPECT_THAT(Write(Parse(document)), EndsWith("<a k=\"x&amp;y\">x&amp;yx&amp;y</a>\n"));
}

TEST_F(Xml, EntitiesDoNotGrowWithoutBound) {
  const auto repeat = [](const std::string& text, int count) {
    std::string repeated;
    while (count-- > 0) repeated += text;
    return repeated;
  };
  // Here e0 is empty, so e9 yields no text at all yet needs 10^9 expansions of e0. A limit on the
  // size of the output would not notice it.
  std::string nested = "<!ENTITY e0 ''>";
  for (int level = 1; level <= 9; ++level) {
    nested += "<!ENTITY e" + std::to_string(level) + " '" +
              repeat("&e" + std::to_string(level - 1) + ";", 10) + "'>";
  }
  // This is the opposite shape, shallow but long: e1 holds 500,000 characters, and 10,000
  // references to it would make 5 billion. The attribute variant below would reach 500 million,
  // and the last document refers to itself.
  const std::string wide =
      "<!ENTITY e0 '" + repeat("x", 50'000) + "'><!ENTITY e1 '" + repeat("&e0;", 10) + "'>";
  for (const std::string& document :
       {"<!DOCTYPE a [" + nested + "]><a>&e9;</a>",
        "<!DOCTYPE a [" + wide + "]><a>" + repeat("&e1;", 10'000) + "</a>",
        "<!DOCTYPE a [" + wide + "]><a>" + repeat("<b k='&e0;'/>", 10'000) + "</a>",
        std::string("<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>")}) {
    // The events sent before the parser gives up must stay small too, not just end in an error.
    EXPECT_LT(Events({document}, Result::MalformedXml).size(), 4'000'000);
    EXPECT_THAT(Write(Parse(document)), HasSubstr("<parsererror"));
  }
}

TEST_F(Xml, NoDocumentCanReadAFile) {
  const std::string dtd = folder_ / "secret.dtd";
  WriteFile(dtd, "<!ENTITY e 'SECRET'>");
  // The last case is well-formed: the external subset is not read, so the reference to e cannot be
  // judged undeclared and is no fault.
  const struct {
    std::string declaration;
    Result result;
  } cases[] = {{"[<!ENTITY e SYSTEM 'file://" + secret_ + "'>]", Result::MalformedXml},
               {"[<!ENTITY % p SYSTEM 'file://" + dtd + "'> %p;]", Result::MalformedXml},
               {"SYSTEM 'file://" + dtd + "'", Result::Ok}};
  for (const auto& [declaration, result] : cases) {
    const std::string document = "<!DOCTYPE a " + declaration + "><a>&e;</a>";
    EXPECT_THAT(Events({document}, result), Not(HasSubstr("SECRET")));
    EXPECT_THAT(Write(Parse(document)), Not(HasSubstr("SECRET")));
  }
}

TEST_F(Xml, AStylesheetTransformsButCannotReachOut) {
  // A text is Unicode already, whatever its declaration says.
  EXPECT_EQ(Transform("<x:template match='/'><b><x:value-of select='a/@k'/></b></x:template>",
                      "<?xml version='1.0' encoding='ISO-8859-1'?><a k='é'/>"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<b>é</b>\n");

  // Including this file would put its marker text in the output, which makes a successful read
  // visible.
  const std::string other = folder_ / "other.xsl";
  WriteFile(other,
            "<stylesheet version='1.0' xmlns='http://www.w3.org/1999/XSL/Transform'>"
            "<template match='/'>SECRET</template></stylesheet>");
  const std::string written = folder_ / "written";
  // The three rules try to read through document(), to read through an include and to write a
  // file. The path for document() comes from the source's k attribute.
  for (const std::string& rules :
       {"<x:template match='/'><x:copy-of select='document(a/@k)'/></x:template>" + std::string(),
        "<x:include href='" + other + "'/>",
        "<x:template match='/'><x:document href='" + written + "'><b/></x:document></x:template>"}) {
    EXPECT_THAT(Transform(rules, "<a k='" + secret_ + "'/>"), Not(HasSubstr("SECRET"))) << rules;
  }
  // The marker text cannot reveal a write, so the third rule is checked by looking for its file.
  EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace nalto::test
