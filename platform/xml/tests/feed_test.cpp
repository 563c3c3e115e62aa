/*
 * Checks the feed sniffer and the feed processor against small documents held in tables. Read
 * takes a document through both: it expects the sniffer to say "feed", then plays the part of a
 * request towards the processor. FeedLog receives the result and flattens it to one line of text,
 * so a whole model can be compared with a single string. The tests then vary the dialect, the
 * encoding, the kind of damage or the point where the input stops.
 */
#include "platform/xml/feed.h"

#include "platform/component/implements.h"
#include "platform/component/text.h"
#include "platform/net/io_service.h"
#include "platform/testing/runtime_test.h"

namespace nalto::test {
namespace {

// Turns a getter with an out parameter into a returned reference. A failing getter fails the test
// but does not stop it, and the owner itself must not be null.
template <class Owner, class Part>
Ref<Part> Get(const Ref<Owner>& owner, Result (Owner::*getter)(Part**)) {
  Ref<Part> part;
  EXPECT_OK((owner.get()->*getter)(part.Out()));
  return part;
}

// A null construct gives an empty string, so a feed without a subtitle simply shows nothing
// between its bars.
std::string Plain(nsIFeedTextConstruct* construct) {
  std::u16string text;
  if (construct) construct->PlainText(text);
  return ToUtf8(text);
}

template <class Interface>
std::vector<Ref<Interface>> Elements(const Ref<nsIArray>& array) {
  std::vector<Ref<Interface>> all;
  // A null array is read as an empty one, so callers need not check whether the feed has such a
  // list.
  if (!array) return all;
  const auto elements = Get(array, &nsIArray::Enumerate);
  for (bool more = false; Succeeded(elements->HasMoreElements(&more)) && more;) {
    all.push_back(Query<Interface>(Get(elements, &nsISimpleEnumerator::GetNext)));
  }
  return all;
}

// Writes a feed down as "title|subtitle|link|image", with "[title|summary|enclosure...]" for each item.
class FeedLog final : public Implements<nsIFeedResultListener> {
 public:
  Result HandleResult(nsIFeedResult* result) override {
    const auto feed = Get(Ref(result), &nsIFeedResult::GetDoc);
    // Text is appended, not replaced, so a second report would give "no feedno feed" and fail the
    // exact comparisons in the tests.
    if (!feed) return Answer(&text, text + "no feed");
    const auto url = [](nsIPropertyBag2* bag) { return Lookup<std::string>(bag, FeedUrlKey).value_or(""); };
    std::string link;
    if (const auto uri = Get(feed, &nsIFeed::GetLink)) uri->GetSpec(link);
    text += Plain(Get(feed, &nsIFeed::GetTitle)) + '|' + Plain(Get(feed, &nsIFeed::GetSubtitle)) + '|' +
            link + '|' + url(Get(feed, &nsIFeed::GetImage));
    for (const auto& item : Elements<nsIFeedEntry>(Get(feed, &nsIFeed::GetItems))) {
      text +=
          '[' + Plain(Get(item, &nsIFeedEntry::GetTitle)) + '|' + Plain(Get(item, &nsIFeedEntry::GetSummary));
      for (const auto& bag : Elements<nsIPropertyBag2>(Get(item, &nsIFeedEntry::GetEnclosures))) {
        text += '|' + url(bag);
      }
      text += ']';
    }
    return Result::Ok;
  }

  std::string text;
};

class Feeds : public RuntimeTest {
 protected:
  Feeds() : RuntimeTest({"services", "net", "xml"}) {}

  static std::string Sniff(std::string_view bytes) {
    std::string type;
    const Result result =
        GetService<nsIContentSniffer>(FeedSnifferContractId)->GetMIMETypeFromContent(bytes, type);
    // NotAvailable means that the bytes so far do not settle the matter, which is kept apart from
    // a definite "other".
    return result == Result::NotAvailable ? "undecided" : type == MaybeFeedType ? "feed" : "other";
  }

  static std::string Read(std::string_view bytes, Result status = Result::Ok) {
    EXPECT_EQ(Sniff(bytes), "feed");
    const auto log = MakeRef<FeedLog>();
    const auto processor = CreateInstance<nsIFeedProcessor>(FeedProcessorContractId);
    Ref<nsIURI> base;
    NewUri("http://h/dir/feed", nullptr, base.Out());
    processor->SetListener(log);
    processor->ParseAsync(base);
    const auto stream = CreateInstance<nsIStringInputStream>(StringInputStreamContractId);
    stream->ShareData(bytes);
    // The listener and the base address are set before this call. The status given to
    // OnStopRequest lets a test end the transfer with a failure although all the bytes were
    // delivered.
    processor->OnStartRequest(nullptr, nullptr);
    processor->OnDataAvailable(nullptr, nullptr, stream, 0, bytes.size());
    processor->OnStopRequest(nullptr, nullptr, status);
    return log->text;
  }

  static std::string Titled(const std::string& title) {
    return "<rss><channel><title>" + title + "</title></channel></rss>";
  }
};

struct Case {
  std::string document, expected;
};

TEST_F(Feeds, EveryDialectGivesTheSameModel) {
  // Each dialect carries its own traps. In the first, the image's title and link come before those
  // of the channel, and titles with a foreign or undeclared prefix must be ignored. Its
  // description becomes "Some words" because <br> separates words, <b> does not, and the script is
  // dropped. In the second, an empty description gives way to the summary, and a still image is
  // not taken for an enclosure.
  const std::string documents[] = {
      R"(<rss version="2.0" xmlns:a="http://www.w3.org/2005/Atom" xmlns:x="urn:x"><channel>
         <image><title>Logo</title><link>/logo</link><url>/i.png</url></image><a:link rel="self" href="/self"/>
         <x:title>Foreign</x:title><undeclared:title>Foreign</undeclared:title>
         <title>T</title><description>S</description><link> /site </link>
         <item><source><title>Other</title></source><title>One</title>
           <description><![CDATA[<p>Some<br>wo<b>rds</b></p><script>a<b</script>]]></description>
           <enclosure url=" 1 a.mp3
           "/></item></channel></rss>)",
      R"(<!DOCTYPE rss SYSTEM "http://h/rss-0.91.dtd"><rss version="0.91" xmlns="urn:any"
           xmlns:p="http://h/DTDs/Podcast-1.0.dtd" xmlns:m="http://h/mrss/"><channel>
         <title>T</title><description>S</description><link>http://h/site</link><p:image href="/i.png"/>
         <item><title>One</title><description/><p:summary>Some words</p:summary>
           <m:content url="still.jpg" medium="image"/><m:group><m:content url="1 a.mp3"/></m:group></item></channel></rss>)",
      R"(<r:RDF xmlns:r="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/"
           xmlns:e="http://purl.oclc.org/net/rss_2.0/enc#">
         <channel><title>T</title><description>S</description><link>/site</link><image r:resource="x"/></channel>
         <image><url>/i.png</url></image>
         <item><title>One</title><description>Some <i>words</i></description>
           <e:enclosure r:resource="1 a.mp3"/></item></r:RDF>)",
      R"(<feed xmlns="http://www.w3.org/2005/Atom" xml:base="/"><title type="html">&lt;b>T&lt;/b></title>
         <subtitle>S</subtitle><link rel="self" href="self"/><link href="site"/><icon>x</icon><logo>i.png</logo>
         <entry xml:base="dir/"><title>One</title><link href="page"/><link rel="enclosure" href="1 a.mp3"/>
           <content type="xhtml"><div xmlns="http://www.w3.org/1999/xhtml"><p>Some</p>words</div></content></entry></feed>)"};
  for (const std::string& document : documents) {
    EXPECT_EQ(Read(document), "T|S|http://h/site|http://h/i.png[One|Some words|http://h/dir/1%20a.mp3]")
        << document;
  }
  // An Atom title without a type is plain text, so it is decoded once and its tags stay: "&lt;b>"
  // ends as "<b>" and "&amp;amp;" as "&amp;". The three bars enclose an empty subtitle, link and
  // image.
  EXPECT_EQ(Read("<feed><title>&lt;b>plain &amp;amp;</title></feed>"), "<b>plain &amp;|||");
}

TEST_F(Feeds, EncodingsAreRecognised) {
  const auto declared = [](const std::string& name) {
    return "<?xml version='1.0' encoding='" + name + "'?>";
  };
  // The byte order mark lets the reader work out the byte order, as these units are laid out in
  // memory however the host stores them. The byte length is therefore twice the number of units.
  const std::u16string wide = u"\uFEFF" + ToUtf16(declared("UTF-16") + Titled("é€"));
  // A byte order mark outweighs the declaration. ISO-8859-1 is read as windows-1252, so byte 80
  // gives the euro sign. A declaration of UTF-16 in single-byte text cannot be true, and an
  // unknown name says nothing, so both fall back to UTF-8. In the last case valid UTF-8 is kept
  // while the stray bytes E9 and 93 are taken as windows-1252.
  const Case cases[] = {{"\xEF\xBB\xBF" + declared("ISO-8859-1") + Titled("é€"), "é€"},
                        {{reinterpret_cast<const char*>(wide.data()), wide.size() * 2}, "é€"},
                        {declared("ISO-8859-1") + Titled("\xE9\x80"), "é€"},
                        {"\n <!-- hello -->" + declared("KOI8-R") + Titled("\xE4\xC1"), "Да"},
                        {declared("Shift_JIS") + Titled("\x93\xFA"), "日"},
                        {declared("UTF-16") + Titled("é"), "é"},
                        {declared("no-such") + Titled("é"), "é"},
                        {Titled("é \xE9 \x93"), "é é “"}};
  for (const auto& [document, title] : cases) EXPECT_EQ(Read(document), title + "|||") << document;
}

TEST_F(Feeds, SloppyMarkupIsMended) {
  // A bare ampersand or an unknown entity stays as written, while &#146; is read as the
  // windows-1252 quotation mark. RSS titles are decoded twice: "Q&amp;amp;A" becomes "Q&amp;A" as
  // XML and "Q&A" as HTML. Known tags such as <b> vanish, but <vector> is kept as text. Whatever
  // follows the root element is ignored.
  const Case cases[] = {{Titled("R&D & more; &nosuch; &#;"), "R&D & more; &nosuch; &#;"},
                        {Titled("caf&eacute; &#146; &#x20AC; Q&amp;amp;A"), "café ’ € Q&A"},
                        {Titled("<![CDATA[a & b &hellip; <b>c</b> <vector>]]>"), "a & b … c <vector>"},
                        {Titled("1 < 2\x0B&#0;"), "1 < 2\uFFFD"},
                        {"<!DOCTYPE rss [<!ENTITY me 'Mine'>]>" + Titled("&me;"), "Mine"},
                        {Titled("T") + "<br>Warning: out of luck", "T"}};
  for (const auto& [document, title] : cases) EXPECT_EQ(Read(document), title + "|||") << document;
  EXPECT_EQ(Read("<rss><channel><item><enclosure url='a?b=1&c=2&copy=3&amp;d'/></item></channel></rss>"),
            "|||[||http://h/dir/a?b=1&c=2&copy=3&d]");
}

TEST_F(Feeds, WhatIsNotWellFormedIsReadAsHtmlReadersWould) {
  const std::string feed =
      "<!DOCTYPE rss [<!ENTITY me "
      "'Mine'>]><rss><channel><title>T</title><item><title>A</title><description>one "
      "two</description><enclosure url='a.mp3'/></item><item><title>B</title><enclosure url='b.mp3'/></item>"
      "</channel></rss>";
  const std::string items = "[A|one two|http://h/dir/a.mp3][B||http://h/dir/b.mp3]";
  // Each row damages the feed in one place, and the expected text shows how little may be lost.
  // Most rows keep both items whole, even when an end tag is missing. An unfinished "<two" costs
  // that word but not the enclosure after it, and the last row shows that the document's own
  // entity "me" still works during recovery.
  const struct {
    std::string_view found, written;
    std::string expected;
  } faults[] = {{"one two", "one<br>two", "T|||" + items},
                {"one two", "one <p>two", "T|||" + items},
                {"one two", "one</p> two", "T|||" + items},
                {"<item>", "<foo><item>", "T|||" + items},
                {"<item>", "<description>Weekly <b>news<item>", "T|Weekly news||" + items},
                {"</item>", "", "T|||" + items},
                {"</description>", "", "T|||" + items},
                {"url='a.mp3'/>", "url='a.mp3'>", "T|||" + items},
                {"url='a.mp3'/>", "url=a.mp3 length=1/>", "T|||" + items},
                {"url='a.mp3'/>", "length='1'url='a.mp3'/>", "T|||" + items},
                {"url='a.mp3'/>", "url='a.mp3' //>", "T|||" + items},
                {"url='a.mp3'/>", "url='a.mp3?b=c' length=1/>",
                 "T|||[A|one two|http://h/dir/a.mp3?b=c][B||http://h/dir/b.mp3]"},
                {"one two", "one <img src=one.png/>two", "T|||" + items},
                {"one two", "one <two", "T|||[A|one|http://h/dir/a.mp3][B||http://h/dir/b.mp3]"},
                {"<title>A", "<itunes:image href='i.png'><title>A", "T|||" + items},
                {"<title>B", "<br clear><title>B &amp; Q&A &me; &lt;3",
                 "T|||[A|one two|http://h/dir/a.mp3][B & Q&A Mine <3||http://h/dir/b.mp3]"}};
  for (const auto& [found, written, expected] : faults) {
    std::string document = feed;
    // The searched text has to occur in the feed, since replace throws when find comes back
    // empty-handed. The first match alone is changed, so removing "</item>" leaves the second item
    // closed.
    document.replace(document.find(found), found.size(), written);
    EXPECT_EQ(Read(document), expected) << document;
  }
  // The same holds for Atom: both links left open are treated as complete, so neither swallows the
  // entries or titles that follow.
  EXPECT_EQ(Read(R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>T</title><link href="/site">
          <entry><title>A</title><summary type="html">one<br>two</summary><link rel="enclosure" href="a.mp3">
          </entry><entry><title>B</title><link rel="enclosure" href="b.mp3"/></entry></feed>)"),
            "T||http://h/site|" + items);
}

TEST_F(Feeds, ARecoveredFeedStillReadsNoFileAndBoundsItsEntities) {
  const std::string secret = folder_ / "secret", dtd = folder_ / "secret.dtd";
  WriteFile(secret, "SECRET");
  WriteFile(dtd, "<!ENTITY e 'SECRET'>");
  // Every level repeats the one below ten times, so e9 would stand for 10^9 characters.
  std::string nested = "<!ENTITY e0 'x'>";
  for (int level = 1; level <= 9; ++level) {
    nested += "<!ENTITY e" + std::to_string(level) + " '";
    for (int copy = 0; copy < 10; ++copy) nested += "&e" + std::to_string(level - 1) + ";";
    nested += "'>";
  }
  // An external entity expands to nothing. An external parameter entity is not loaded, so e stays
  // undeclared and its reference remains as text. The nested entities exceed what is allowed, and
  // the feed is given up altogether.
  const Case cases[] = {{"<!ENTITY e SYSTEM 'file://" + secret + "'>", "|||"},
                        {"<!ENTITY % p SYSTEM 'file://" + dtd + "'> %p;", "&e;|||"},
                        {nested + "<!ENTITY e '&e9;'>", "no feed"}};
  for (const auto& [declarations, expected] : cases) {
    // The open <br> makes each document ill-formed, so these limits are tested on the recovering
    // path too.
    EXPECT_EQ(
        Read("<!DOCTYPE rss [" + declarations + "]><rss><channel><title>&e;<br></title></channel></rss>"),
        expected);
  }
}

TEST_F(Feeds, AnIncompleteFeedIsReportedOnceAndWithoutADocument) {
  const Case cases[] = {
      {Titled("T"), "T|||"},
      {"<rss><channel><title><b>T<br></title><item><enclosure url='a'/></item></channel></rss>",
       "T|||[||http://h/dir/a]"}};
  for (const auto& [whole, feed] : cases) {
    EXPECT_EQ(Read(whole), feed);
    // The document is complete here, but the transfer reports a failure, and that alone must
    // withhold the feed.
    EXPECT_EQ(Read(whole, Result::BindingAborted), "no feed");
    // Cutting starts just after the root tag, at size 5 for both documents, because Read expects
    // the sniffer to recognise what it is given.
    for (size_t size = whole.find('>') + 1; size < whole.size(); ++size) {
      EXPECT_EQ(Read(whole.substr(0, size)), "no feed") << size;
    }
  }
}

TEST_F(Feeds, OnlyTheRootElementMakesAFeed) {
  // These mention rss or resemble a feed without being one: the tag sits inside another element,
  // in a comment or after plain text, "feedback" merely starts with "feed", and the RDF root lacks
  // the RSS namespace.
  for (const char* other : {"<kob version='1'><rss>", "<!-- <rss> --><html>", "<feedback>", "plain <rss>",
                            "<r:RDF xmlns:r='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"}) {
    EXPECT_EQ(Sniff(other), "other") << other;
  }
  const std::string start =
      "\xEF\xBB\xBF<?xml version='1.0'?> <!-- > --><!DOCTYPE rss [<!ENTITY a 'b'>]><rss a='b'>";
  // Every shorter prefix, the empty one included, must stay undecided. The ">" inside the comment
  // and those in the DOCTYPE must not be mistaken for the end of the root tag.
  for (size_t size = 0; size < start.size(); ++size) {
    EXPECT_EQ(Sniff(start.substr(0, size)), "undecided") << size;
  }
  EXPECT_EQ(Sniff(start), "feed");
}

}  // namespace
}  // namespace nalto::test
