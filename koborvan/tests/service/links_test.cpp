/*
 * Checks how a link becomes a programme or channel in the catalogue, whether it is an identifier,
 * a short link or the address of a document. What is known is answered during the call; the rest
 * is fetched from the test server and reported to the listener later. A result line begins with a
 * kind, followed by the channel and the programme to show. The other tests cover failed requests,
 * a removal during a load and the links that the service makes itself.
 */
#include "koborvan/tests/service/service_test.h"
#include "platform/net/uri.h"

namespace nalto::koborvan {
namespace {

using test::ChannelDocument;

class Links : public ServiceTest {
 protected:
  // Names the channel of links as the target, which is where a single programme ends up. Open
  // without a target leaves that channel out.
  static std::string Add(const std::string& url) {
    return Open(url, Query<IOrvanLocalChannel>(Channel("hodge-podge")));
  }
};

TEST_F(Links, WhatTheCatalogueKnowsIsAnsweredAtOnce) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  const auto log = MakeRef<OpenLog>();
  const char* const short_link = "http://www." NALTO_TINY_URL_HOST "/a1";
  for (const char* link : {"urn:tv:a1", "a1", short_link, "urn:tv:a", "a"}) {
    ASSERT_OK(Service()->OpenLink(link, log));
  }
  // The lines are there without waiting, so the answers came during the calls. A channel is
  // answered with its first programme, and opening a1 three times lists it once.
  EXPECT_THAT(log->lines,
              ElementsAre("1 hodge-podge a1", "1 hodge-podge a1", "1 hodge-podge a1", "2 a a1", "2 a a1"));
  EXPECT_THAT(Titles(Channel("hodge-podge")), ElementsAre("a1"));

  EXPECT_EQ(Service()->OpenLink("", log), Result::InvalidArgument);
  EXPECT_EQ(Service()->OpenLink("a", nullptr), Result::NullPointer);
}

TEST_F(Links, AnUnknownIdentifierIsAskedOfTheBackEnd) {
  const auto log = Listen();
  Serve("detail/x", ChannelDocument(VideoRecord("x")));
  EXPECT_EQ(Add("x"), "1 hodge-podge x x");
  Serve("detail/urn:tv:a", ChannelDocument(FilledChannel("a")));
  EXPECT_EQ(Add("urn:tv:a"), "2 a a1 urn:tv:a");
  // Only the channel that gained something is announced: the channel of links for a single
  // programme, the loaded channel itself for the other.
  EXPECT_THAT(log->lines, ElementsAre("changed hodge-podge 0", "changed a 2"));
  EXPECT_THAT(VisibleIds(), ElementsAre("hodge-podge", "a"));

  // Without a target even a known programme is loaded, and comes with a channel that lists it.
  Serve("detail/a1", ChannelDocument(VideoRecord("a1")));
  EXPECT_EQ(Open("a1"), "1 a a1 a1");
}

TEST_F(Links, ADocumentGivesItsFirstChannelWhichIsThenUpdatedFromThere) {
  Serve("two.xml", ChannelDocument(FilledChannel("a") + FilledChannel("b")));
  EXPECT_EQ(Add(Url("two.xml")), "0 a a1");
  EXPECT_THAT(VisibleIds(), ElementsAre("a", "b"));
  // The second channel is stored too, with the document's address as the place for its updates.
  EXPECT_EQ(Get(Channel("b"), &IOrvanChannel::GetUpdateUri), Url("two.xml"));

  Serve("two.xml",
        ChannelDocument("<channel id='a' urn='urn:tv:a'><title>Fresh</title><video id='a1'/></channel>"));
  EXPECT_EQ(Add(Url("two.xml")), "0 a a1");
  EXPECT_EQ(Get(Channel("a"), &IOrvanChannel::GetTitle), "Fresh");
}

TEST_F(Links, TheShortLinkOfAFeedOpensItInAnotherProfile) {
  Serve("feed.xml", Feed("Show", {"one.mp3"}));
  const std::string opened = Add(Url("feed.xml"));
  const auto feed = Channel(VisibleIds().at(0));
  // Removing the feed leaves the catalogue as another profile would have it, so the short link
  // alone must lead back to the feed.
  ASSERT_OK(Service()->RemoveChannel(Get(feed, &IOrvanChannel::GetUrn)));
  EXPECT_EQ(Add(Get(feed, &IOrvanChannel::GetTinyUrl)), opened);
}

TEST_F(Links, AFailureIsReportedOnceAndTheRequestLetsGo) {
  const struct {
    std::string body;
    int status;
    // An HTTP error gives its status. A document without records gives load:0, and one that
    // arrives but lacks the programme asked for fails in the handling step instead.
    const char* line;
  } cases[] = {{"", 410, "error load:410 x"},
               {"", 404, "error load:404 x"},
               {ChannelDocument(""), 200, "error load:0 x"},
               {ChannelDocument(VideoRecord("another")), 200, "error handle x"}};
  for (const auto& each : cases) {
    Serve("detail/x", each.body, each.status);
    const auto log = MakeRef<OpenLog>();
    ASSERT_OK(Service()->AddLink("x", log));
    // Waits until the request has released the listener, so a second report would already be in
    // the log.
    ASSERT_TRUE(test::WaitFor([&] { return IsOnlyHolder(log); }));
    EXPECT_THAT(log->lines, ElementsAre(each.line));
  }
}

TEST_F(Links, RemovingAChannelSparesTheProgrammesOfADocumentThatIsStillArriving) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  const std::string document = ChannelDocument(VideoRecord("b1") + ChannelRecord("b", {"b1"}));
  // Stops just before the channel's closing tag: b1 has been read, but the channel that will list
  // it is not finished.
  Serve("b.xml", test::Reply{.body = document, .stall_after = document.find("</channel>")});
  ASSERT_OK(Service()->OpenLink(Url("b.xml"), MakeRef<OpenLog>()));
  ASSERT_TRUE(test::WaitFor([&] { return Entry("b1") != nullptr; }));

  // The removal clears a1, which no channel lists any more. At this moment b1 looks just as
  // orphaned and has to be spared.
  ASSERT_OK(Service()->RemoveChannel("urn:tv:a"));
  EXPECT_THAT(Sql("SELECT ID FROM entry"), ElementsAre("b1"));
}

TEST_F(Links, MakesDetailUrlsAndShortLinks) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  Ref<nsIURI> uri;
  ASSERT_OK(Service()->GetDetailUrl("a1", uri.Out()));
  EXPECT_EQ(Get(uri, &nsIURI::GetSpec), Url("detail/a1?fmt=xml&puresig=1"));

  std::string link;
  ASSERT_OK(Service()->GetTinyUrlByUrn("urn:tv:a1", link));
  EXPECT_EQ(link, "http://" NALTO_TINY_URL_HOST "/a1");
  EXPECT_EQ(Service()->GetTinyUrlByUrn("urn:tv:nobody", link), Result::Failure);
}

}  // namespace
}  // namespace nalto::koborvan
