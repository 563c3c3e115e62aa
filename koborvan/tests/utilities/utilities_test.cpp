/*
 * Checks the helper functions for URNs, short links, URL templates, local time, bundle texts and
 * XML loading by calling them directly, without the koborvan module. Most tests walk a table of
 * inputs and expected results and name the input when one fails. The clock test sets the time zone
 * of the whole process while it runs.
 */
#include <cstdlib>
#include <ctime>

#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/identifiers.h"
#include "koborvan/src/utilities/local_time.h"
#include "koborvan/src/utilities/urls.h"
#include "koborvan/src/utilities/xml.h"
#include "platform/net/io_service.h"
#include "platform/testing/manual_time.h"
#include "platform/testing/runtime_test.h"
#include "platform/xml/dom.h"

namespace nalto::test {
namespace {

using namespace koborvan;

class Utilities : public RuntimeTest {
 protected:
  Utilities() : RuntimeTest({"services", "net", "xml"}) {}
};

struct Case {
  std::string_view given, expected;
};

TEST_F(Utilities, AUrnEscapesItsId) {
  std::string urn;
  EXPECT_OK(BuildUrn("host", "feedentry", "http://a/b c", urn));
  EXPECT_EQ(urn, "urn:tv:host:feedentry:http%3A%2F%2Fa%2Fb%20c");
  EXPECT_TRUE(IsFeedUrn(urn));
  // An empty kind leaves out its part together with the colon, so no "::" appears.
  EXPECT_OK(BuildUrn("host", "", "x", urn));
  EXPECT_EQ(urn, "urn:tv:host:x");
  EXPECT_FALSE(IsFeedUrn(urn));
  EXPECT_FALSE(IsFeedUrn(":feed:feed"));
}

TEST_F(Utilities, OnlyWhatHasAPublicPageHasAShortLink) {
  // The prefix "feed-" turns into the path "feed/", and an ID that is already a live entry URL is
  // its own link. IDs of local channels and an empty ID give an empty link.
  const Case cases[] = {{"00abc12", "http://" NALTO_TINY_URL_HOST "/00abc12"},
                        {"feed-a-b", "http://" NALTO_TINY_URL_HOST "/feed/a-b"},
                        {NALTO_LIVE_ENTRY_URL_PREFIX "7", NALTO_LIVE_ENTRY_URL_PREFIX "7"},
                        {"", ""},
                        {"hodge-podge", ""},
                        {"client-5", ""},
                        {"localchannel-5", ""}};
  for (const auto& [id, link] : cases) EXPECT_EQ(BuildTinyUrl(id), link) << id;
}

TEST_F(Utilities, AShortLinkCodeHasSevenCharactersAndADigit) {
  const Case cases[] = {{"http://www." NALTO_TINY_URL_HOST "/abcdef1?x#y", "abcdef1"},
                        {"https://" NALTO_TINY_URL_HOST "/1abcdef", "1abcdef"},
                        {"abc4efg", "abc4efg"},
                        {"abcdefg", ""},
                        {"abc4efgh", ""},
                        {"http://" NALTO_TINY_URL_HOST "/a/abcdef1", ""},
                        {"ftp://" NALTO_TINY_URL_HOST "/abcdef1", ""},
                        {"http://other.example/abcdef1", ""}};
  for (const auto& [text, code] : cases) EXPECT_EQ(ParseTinyUrl(text), code) << text;
}

TEST_F(Utilities, AValueGoesIntoATemplateAsItIsUnlessItWouldBreakOut) {
  // A "%s" inside the value is not filled in again, and dots matter only when they make up a whole
  // path segment, so "a..b" and "..." stay. Line breaks are escaped, as they could otherwise begin
  // a new header line in the request.
  const Case kept[] = {{"urn:tv:a/b%20c&d", "detail/urn:tv:a/b%20c&d?fmt=xml"},
                       {"%s", "detail/%s?fmt=xml"},
                       {"a..b/...", "detail/a..b/...?fmt=xml"},
                       {"a\r\nHost: b", "detail/a%0D%0AHost: b?fmt=xml"}};
  std::string url;
  for (const auto& [value, expected] : kept) {
    EXPECT_OK(FillUrlTemplate("detail/%s?fmt=xml", value, url));
    EXPECT_EQ(url, expected);
  }
  // Each of these has a segment that means "here" or "up". Escaped dots and slashes and the
  // backslash count like plain ones, and "?" or "#" ends the segment, so "..?" is still "..".
  for (const char* value :
       {"..", ".", "../admin", "a/../..", "%2e%2E/admin", "..%2fadmin", "..\\admin", "..?", "..#"}) {
    EXPECT_EQ(FillUrlTemplate("detail/%s?fmt=xml", value, url), Result::InvalidArgument) << value;
  }
  // Dots in the template itself are kept, and a value placed after the "?" cannot change the path.
  // Both placeholders get the value.
  EXPECT_OK(FillUrlTemplate("../search?q=%s&again=%s", "../..", url));
  EXPECT_EQ(url, "../search?q=../..&again=../..");
}

TEST_F(Utilities, MinutesAreAddedOnTheLocalClock) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", /*overwrite=*/true);
  tzset();
  constexpr int64_t Minute = 60'000'000;
  constexpr int64_t ClocksGoForward = 1'743'296'400'000'000;  // 30 March 2025: 02:00 becomes 03:00.
  constexpr int64_t ClocksGoBack = 1'761'440'400'000'000;     // 26 October 2025: 03:00 becomes 02:00.
  // Each case gives the start, the minutes to add and the real minutes that pass. In spring, 01:30
  // plus 120 minutes reads 03:30, only 60 real minutes later, as an hour is skipped. In autumn,
  // 01:30 plus 120 also reads 03:30, but 180 minutes later. The last case starts at 02:01 in the
  // repeated hour, and taking 02:03 from its first pass would give -58.
  const struct {
    int64_t now;
    int32_t minutes;
    int64_t elapsed;
  } cases[] = {{ClocksGoForward - 30 * Minute, 120, 60},
               {ClocksGoForward - Minute, 2, 2},
               {ClocksGoBack - 90 * Minute, 120, 180},
               {ClocksGoBack + Minute, 2, 2}};
  for (const auto& [now, minutes, elapsed] : cases) {
    // The manual clock lives for one round, so each case starts at its own moment.
    const ManualTime time(now);
    EXPECT_EQ((NowPlusMinutes(minutes) - now) / Minute, elapsed) << now;
  }
  unsetenv("TZ");
  tzset();
}

TEST_F(Utilities, TextsComeFromTheBundleAndErrorsGoToTheConsole) {
  std::string text;
  EXPECT_OK(GetStringOrBundleDefault("", u"channels.NaltoLinks.title", text));
  EXPECT_EQ(text, "Nalto Links");
  EXPECT_OK(GetStringOrBundleDefault("own", u"channels.NaltoLinks.title", text));
  EXPECT_EQ(text, "own");
  // The text still holds "own" here, so the check shows that an unknown key succeeds and clears
  // it.
  EXPECT_OK(GetBundleString(u"no.such.key", text));
  EXPECT_EQ(text, "");

  EXPECT_EQ(StandardErrorOf([] { EXPECT_OK(LogError(u"ça ne va pas")); }), "Orvan: ça ne va pas\n");
}

TEST_F(Utilities, ADocumentThatDoesNotParseIsRefused) {
  // This document is well formed although its root is called parsererror, so a parse failure must
  // not be inferred from that name alone.
  WriteFile(folder_ / "good.xml", "<parsererror/>");
  WriteFile(folder_ / "bad.xml", "<a><b></a>");
  Ref<nsIURI> base;
  // Appending an empty name leaves a slash at the end, so the relative names below resolve inside
  // the folder and not beside it.
  ASSERT_OK(NewUri("file://" + (folder_ / "").string(), nullptr, base.Out()));

  Ref<nsIDOMDocument> document;
  EXPECT_OK(LoadXmlDocument("good.xml", base, document.Out()));
  EXPECT_TRUE(document);
  EXPECT_EQ(LoadXmlDocument("bad.xml", base, document.Out()), Result::Failure);
  EXPECT_EQ(LoadXmlDocument("missing.xml", base, document.Out()), Result::Failure);
}

}  // namespace
}  // namespace nalto::test
