/*
 * Checks how URI texts are parsed, resolved against a base and escaped, mostly by comparing the
 * normalised spec with the expected text. The last test takes a file's path through its URL and
 * back to the content.
 */
#include "platform/net/io_service.h"
#include "platform/services/file.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

class UriTest : public test::RuntimeTest {
 protected:
  UriTest() : RuntimeTest({"net", "services"}) {}

  // The result of NewUri is dropped: a text that cannot be parsed shows as a null reference, which
  // SpecOf turns into "malformed".
  static Ref<nsIURI> Parse(std::string_view text, nsIURI* base = nullptr) {
    Ref<nsIURI> uri;
    NewUri(text, base, uri.Out());
    return uri;
  }

  static std::string SpecOf(nsIURI* uri) {
    std::string spec = "malformed";
    if (uri) uri->GetSpec(spec);
    return spec;
  }
};

TEST_F(UriTest, ResolvesAndNormalises) {
  const auto base = Parse("https://tv.example/a/b.xml?q=1#top");
  // In the second case the outer blanks go, the first ".." leads from /a/ to the root and the
  // second stays there. An empty reference keeps the base's query but loses its fragment.
  const std::pair<const char*, const char*> cases[] = {
      {"c?fmt=xml", "https://tv.example/a/c?fmt=xml"},
      {" ../../é p.mp3\n", "https://tv.example/%C3%A9%20p.mp3"},
      {"x\r\nEvil: 1", "https://tv.example/a/x%0D%0AEvil:%201"},
      {"?r=2", "https://tv.example/a/b.xml?r=2"},
      {"", "https://tv.example/a/b.xml?q=1"},
      {"//Other.Example:81", "https://other.example:81/"},
      {"HTTP://Up.Example/A/./B", "http://up.example/A/B"},
      {"URN:tv:News", "urn:tv:News"},
      {"http://", "malformed"},
      {"http://host:port/", "malformed"},
  };
  for (const auto& [text, spec] : cases) EXPECT_EQ(SpecOf(Parse(text, base)), spec);
  EXPECT_FALSE(Parse("relative"));
  EXPECT_FALSE(Query<nsIURL>(Parse("urn:tv:news")));
}

TEST_F(UriTest, AUserNameCannotPassForTheHost) {
  std::string host;
  // All before the "@" is user information, and the port is left out as well.
  ASSERT_OK(Parse("https://nalto.example@evil.example:8/nalto.example")->GetHost(host));
  EXPECT_EQ(host, "evil.example");
}

TEST_F(UriTest, ReplacesItsQueryAndKeepsTheFragment) {
  const auto url = Query<nsIURL>(Parse("http://tv.example/find?q=1#top"));
  // The "#" must be escaped, or it would begin a fragment. The existing %2B is not escaped a
  // second time.
  ASSERT_OK(url->SetQuery("q=a b#&fmt=rdf%2Bxml"));
  EXPECT_EQ(SpecOf(url), "http://tv.example/find?q=a%20b%23&fmt=rdf%2Bxml#top");
}

TEST_F(UriTest, AFileWithAnOddNameSurvivesItsUrl) {
  // Unescaped, the "#" and "?" would end the path early, and the "%" would read as an escape.
  const auto path = folder_ / "50% of é#1?.txt";
  test::WriteFile(path, "content");
  Ref<nsIFile> file;
  std::string spec, content;
  ASSERT_OK(NewLocalFile(path.native(), file.Out()));
  ASSERT_OK(FileToUrlSpec(file, spec));

  Ref<nsIChannel> channel;
  Ref<nsIInputStream> stream;
  ASSERT_OK(NewChannel(Parse(spec), channel.Out()));
  ASSERT_OK(channel->Open(stream.Out()));
  ASSERT_OK(AppendFromStream(stream, 100, content));
  EXPECT_EQ(content, "content");
  EXPECT_EQ(NewChannel(Parse("ftp://tv.example/"), channel.Out()), Result::UnknownProtocol);
}

}  // namespace
}  // namespace nalto
