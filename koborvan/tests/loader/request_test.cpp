// Loads of channel documents over HTTP: trust, outcomes, details and the queue.
#include "koborvan/tests/loader/load_test.h"
#include "platform/net/http_channel.h"
#include "platform/xml/sax.h"

namespace nalto::test {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;

// The document describes the programme p that its channel lists, so a trusted load of it needs no
// request for details.
const std::string News = ChannelDocument(
    "<channel id='news' urn='urn:tv:news'><video id='p'/></channel><video "
    "id='p'><title>Show</title></video>");

// The videos are only named here, not described, so their titles have to come from detail
// requests.
std::string Listing(std::string_view videos) {
  return ChannelDocument("<channel urn='tag:list'>" + std::string(videos) + "</channel>");
}

class HttpLoad : public LoadTest {
 protected:
  // The title "Real" tells a description by the back end from one that a stranger sent. The path
  // continues the base URL that the fixture sets as a preference.
  void ServeDetail(const std::string& id) {
    backend_.Serve("/brannox/detail/" + id,
                   {.body = ChannelDocument("<video id='" + id + "'><title>Real</title></video>")});
  }

  SqlRows Stored() const { return Sql("SELECT ID FROM channel UNION ALL SELECT ID FROM entry"); }
};

TEST_F(HttpLoad, TrustNeedsHttpsAndABackEndDomainWhereTheAnswerComesFrom) {
  backend_.Serve("/news", {.body = News});
  stranger_.Serve("/news", {.body = News});
  backend_.Serve("/away", {.status = 302, .headers = {{"Location", stranger_.Url("/news")}}});
  stranger_.Serve("/home", {.status = 302, .headers = {{"Location", Trusted("/news")}}});

  // Each address misses one condition: plain HTTP under a trusted name, TLS under a foreign name,
  // a name that merely ends in the same letters without a dot before them, and a trusted address
  // that redirects to the stranger. News has a urn:tv name, which a stranger may not claim, so the
  // outcome tells whether the answer was trusted.
  for (const std::string& url :
       {stranger_.Url("/news", "api.nalto.localhost"), backend_.Url("/news", "localhost"),
        backend_.Url("/news", "notnalto.localhost"), Trusted("/away")}) {
    EXPECT_THAT(Load(url), ElementsAre("update-failure 0")) << url;
    // The refused addresses have to come first: once News has been stored, an empty result could
    // no longer show that nothing was written.
    EXPECT_THAT(Stored(), ElementsAre()) << url;
  }
  // The domain itself counts as well as its subdomains, and a stranger may redirect to the back
  // end, because it is the final address that decides.
  for (const std::string& url :
       {Trusted("/news"), backend_.Url("/news", "nalto.localhost"), stranger_.Url("/home")}) {
    EXPECT_THAT(Load(url), ElementsAre("update-success 0")) << url;
    EXPECT_THAT(Stored(), ElementsAre("news", "p")) << url;
  }
}

TEST_F(HttpLoad, AStrangerMayChangeOnlyTheChannelsThatStrangersMade) {
  // This channel of the back end has a tag URN, a kind that strangers may use too, so the form of
  // the name cannot be what protects it below.
  ASSERT_OK(
      LoadRecords("<channel id='news' urn='tag:news'><title>News</title><video id='p'/></channel>"
                  "<video id='p'><title>Show</title></video>"));
  // Each row is prefixed with its table and sorted by its first column, so comparing two snapshots
  // shows a change in any of the five tables.
  const auto everything = [this] {
    SqlRows rows;
    for (const std::string table :
         {"channel", "channel_localdata", "kobchannel", "channel_entries", "entry"}) {
      for (const std::string& row : Sql("SELECT * FROM " + table + " ORDER BY 1")) {
        rows.emplace_back(table).append(": ").append(row);
      }
    }
    return rows;
  };
  const SqlRows before = everything();

  const struct {
    std::string channel_id, urn;
  } refused[] = {
      {"", "tag:" NALTO_TAG_AUTHORITY ",2007:channel:fnews"},  // The operator's own tag.
      {"", "tag:news"},                                        // A channel of the back end.
      {"news", "tag:fresh"},  // That channel's update, answered by a stranger.
  };
  for (const auto& [channel_id, urn] : refused) {
    stranger_.Serve("/forged",
                    {.body = ChannelDocument("<channel urn='" + urn + "'><title>Forged</title></channel>")});
    const auto loader = NewLoader();
    // Ties the load to an existing channel, as when that channel updates itself; the answer must
    // then still come from someone who may change it.
    loader->SetChannelId(channel_id);
    EXPECT_THAT(Load(stranger_.Url("/forged"), loader), ElementsAre("update-failure 0")) << urn;
    EXPECT_EQ(everything(), before) << urn;
  }

  for (const std::string title : {"First", "Second"}) {
    stranger_.Serve(
        "/own", {.body = ChannelDocument("<channel urn='tag:own'><title>" + title + "</title></channel>")});
    EXPECT_THAT(Load(stranger_.Url("/own")), ElementsAre("update-success 0"));
  }
  // One row after two loads shows that the second updated the channel made by the first. Its ID
  // starts with "client-", since the document gave none.
  const SqlRows own = Sql("SELECT ID FROM channel WHERE URN = 'tag:own'");
  ASSERT_THAT(own, ElementsAre(::testing::StartsWith("client-")));
  // As the channel updates itself.
  stranger_.Serve("/own", {.body = ChannelDocument("<channel urn='tag:own'><title>Third</title></channel>")});
  const auto loader = NewLoader();
  loader->SetChannelId(own.front());
  EXPECT_THAT(Load(stranger_.Url("/own"), loader), ElementsAre("update-success 0"));
  // The refused and the accepted loads leave the back end's channel with type 0, and the
  // stranger's own with type 16.
  EXPECT_THAT(Sql("SELECT URN, Title, ChannelType FROM channel NATURAL JOIN channel_localdata ORDER BY URN"),
              ElementsAre("tag:news|News|0", "tag:own|Third|16"));
}

TEST_F(HttpLoad, AStrangerListsProgrammesButTheBackEndDescribesThem) {
  // The stranger oversteps in several ways: it describes b itself, picks the channel ID "chosen",
  // asks for an interval of 5 and lists an ID made of path steps. The first is overruled by the
  // detail from the back end, and the others are checked below.
  stranger_.Serve("/list", {.body = ChannelDocument(R"(
    <video id="b"><title>Forged</title></video>
    <channel id="chosen" urn="tag:list"><updateInterval>5</updateInterval><video id="b"/><video id="a"/></channel>
    <channel urn="tag:again"><video id="a"/><video id="../../secret"/></channel>)")});
  ServeDetail("a");
  ServeDetail("b");

  EXPECT_THAT(Load(stranger_.Url("/list")), ElementsAre("update-success 0"));
  // Requests follow the order of listing, b before a. The second channel lists a again without
  // causing a second request, and the ID with path steps causes none.
  EXPECT_THAT(backend_.Targets(), ElementsAre("/brannox/detail/b?fmt=xml", "/brannox/detail/a?fmt=xml"));
  EXPECT_THAT(Sql("SELECT ID, Title FROM entry"), ElementsAre("b|Real", "a|Real"));
  // The interval of 5 is raised to 60, and the channel that gives none gets 120. Neither channel
  // keeps an ID of the stranger's choosing.
  EXPECT_THAT(Sql("SELECT ID LIKE 'client-%', ChannelType, UpdateInterval FROM channel_localdata"),
              ElementsAre("1|16|60", "1|16|120"));

  std::string client_id = ReadFile(profile() / "client-id");
  // The file ends in one character that is not sent in the header.
  client_id.pop_back();
  EXPECT_EQ(stranger_.Requests().at(0).Header("X-Ostera-Client"), client_id);
  EXPECT_EQ(backend_.Requests().at(1).Header("X-Ostera-Client"), client_id);
}

TEST_F(HttpLoad, FailedDetailsNeitherFailTheUpdateNorDeleteTheChannel) {
  // The detail for "channel" is a whole channel document and the one for "gone" answers 410. The
  // first must not bring in a second channel, and the second must not be taken for the end of the
  // channel that lists it.
  stranger_.Serve("/list", {.body = Listing("<video id='channel'/><video id='a'/><video id='gone'/>")});
  backend_.Serve("/brannox/detail/channel", {.body = News});
  backend_.Serve("/brannox/detail/gone", {.status = 410});
  ServeDetail("a");

  const auto loader = NewLoader();
  // The update succeeds but still carries the status of the failed detail. For a document of its
  // own, 410 would also be heard as "update-delete".
  EXPECT_THAT(Load(stranger_.Url("/list"), loader), ElementsAre("update-success 410"));
  EXPECT_THAT(Sql("SELECT URN FROM channel UNION ALL SELECT ID FROM entry"), ElementsAre("tag:list", "a"));
  // That leniency ends with the job.
  EXPECT_THAT(Load(stranger_.Url("/missing"), loader), ElementsAre("update-failure 404"));
}

TEST_F(HttpLoad, EachKindOfAnswerHasItsOutcomeAndAnErrorPageIsNotCommitted) {
  // With status 200 the body decides: nothing to store is a nop, while another root element or a
  // declaration that breaks off is a failure. An error status wins over the body, so even a
  // complete News with 503 or 410 is not stored.
  const struct {
    int status;
    std::string body;
    Heard expected;
  } cases[] = {{200, ChannelDocument(""), {"update-nop 0"}},
               {200, "", {"update-nop 0"}},
               {200, "<html/>", {"update-failure 0"}},
               {200, "<?xml vers", {"update-failure 0"}},
               {400, "", {"update-failure 400"}},
               {503, News, {"update-failure 503"}},
               {404, "<rss version='2.0'><channel/></rss>", {"update-failure 404"}},
               {410, News, {"update-delete", "update-failure 410"}}};
  for (const auto& [status, body, expected] : cases) {
    backend_.Serve("/doc", {.status = status, .body = body});
    EXPECT_EQ(Load(Trusted("/doc")), expected) << body;
  }
  EXPECT_THAT(Load("http://127.0.0.1:1/"), ElementsAre("update-failure 5"));
  // A scheme other than HTTP is refused by the call itself, so no outcome follows, as the next
  // check shows.
  EXPECT_EQ(Start(NewLoader(), "file:///dev/null"), Result::Unexpected);
  EXPECT_THAT(Outcomes(0), ElementsAre());
  EXPECT_THAT(Stored(), ElementsAre());
}

TEST_F(HttpLoad, AnUnchangedDocumentIsSkippedOnRequestOnceItHasBeenCommitted) {
  backend_.Serve("/news", {.body = News, .etag = "\"1\""});
  const auto skipping = NewLoader();
  skipping->SetSkipUnmodified(true);

  // Makes the commit fail after the document has arrived in full. If the document were remembered
  // as seen at that point, the next load would skip it and the programme would never be stored.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON entry BEGIN SELECT RAISE(ABORT, ''); END");
  EXPECT_THAT(Load(Trusted("/news"), skipping), ElementsAre("update-failure 0"));
  Sql("DROP TRIGGER refuse");
  EXPECT_THAT(Load(Trusted("/news"), skipping), ElementsAre("update-success 0"));

  // The changed title is a marker: it survives as long as the document is skipped and gives way to
  // "Show" once it is applied again.
  Sql("UPDATE entry SET Title = 'Untouched'");
  // Two rounds show that a skipped load leaves the document remembered for the next one.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(Load(Trusted("/news"), skipping), ElementsAre("update-nop 0"));
  }
  EXPECT_THAT(Sql("SELECT Title FROM entry"), ElementsAre("Untouched"));
  // A new loader has not been told to skip, so it applies the same unchanged document again.
  EXPECT_THAT(Load(Trusted("/news")), ElementsAre("update-success 0"));
  EXPECT_THAT(Sql("SELECT Title FROM entry"), ElementsAre("Show"));
}

TEST_F(HttpLoad, TheEntityTagOfAWholeDocumentIsKeptOnRequest) {
  const auto loader = NewLoader();
  loader->SetCaptureETag(true);
  // Only the last three characters are lost, so the channel is complete and gets stored although
  // the document is not.
  backend_.Serve("/news", {.body = News, .etag = "\"1\"", .cut_after = News.size() - 3});
  EXPECT_THAT(Load(Trusted("/news"), loader), ElementsAre("update-failure 200"));
  // The tag is empty although the channel was stored. A tag kept here would later vouch for a
  // document that never arrived whole.
  EXPECT_THAT(Sql("SELECT ID, ETag FROM channel"), ElementsAre("news|"));

  backend_.Serve("/news", {.body = News, .etag = "\"1\""});
  EXPECT_THAT(Load(Trusted("/news"), loader), ElementsAre("update-success 0"));
  EXPECT_THAT(Sql("SELECT ETag FROM channel"), ElementsAre("\"1\""));

  // This time the caller supplies the tag, and the load ends as a nop although the loader was
  // never told to skip.
  ASSERT_OK(Start(loader, Trusted("/news"), "\"1\""));
  EXPECT_THAT(Outcomes(), ElementsAre("update-nop 0"));
}

TEST_F(HttpLoad, LoadsRunOneAtATimeAndDetailsJoinTheEnd) {
  backend_.Serve("/list", {.body = Listing("<video id='a'/>")});
  ServeDetail("a");
  const auto first = NewLoader();
  // Under the name localhost this server counts as a stranger, which may list a but not describe
  // it, so a detail request must follow.
  ASSERT_OK(Start(first, backend_.Url("/list", "localhost")));
  // A loader takes one load at a time. The refused address must not be queued either, and it is
  // missing from the targets below.
  EXPECT_EQ(Start(first, Trusted("/twice")), Result::NotAvailable);

  const auto second = NewLoader();
  std::vector<std::string> asked_when_second_ended;
  // This replaces the observer that reports to the fixture, so of the three loads only two are
  // counted by Outcomes.
  second->SetObserver(MakeObserver([&](auto, auto) { asked_when_second_ended = backend_.Targets(); }));
  ASSERT_OK(Start(second, Trusted("/second")));
  ASSERT_OK(Start(NewLoader(), Trusted("/third")));

  // The third load ends before the first, whose success waits for its detail at the end of the
  // queue.
  EXPECT_THAT(Outcomes(2), ElementsAre("update-failure 404", "update-success 0"));
  // When the second load ended, /third had not been requested, so the loads do not overlap.
  EXPECT_THAT(asked_when_second_ended, ElementsAre("/list", "/second"));
  EXPECT_THAT(backend_.Targets(), ElementsAre("/list", "/second", "/third", "/brannox/detail/a?fmt=xml"));
}

TEST_F(HttpLoad, ALoadThatEndsEarlyReportsOnceAndLeavesTheOthersAlone) {
  // Registers the reader's contract ID without a factory, so that /news, which loads well in other
  // tests, cannot succeed here.
  ComponentManager().RegisterFactory({}, SaxReaderContractId, nullptr);
  backend_.Serve("/news", {.body = News});
  stranger_.Serve("/empty", {});
  ASSERT_OK(Start(NewLoader(), Trusted("/news")));
  ASSERT_OK(Start(NewLoader(), stranger_.Url("/empty")));
  ASSERT_OK(Start(NewLoader(), stranger_.Url("/missing")));
  // The listed programme has no entry, so there is a detail to look for, but its ID is a path step
  // for which no request can be made.
  Sql("INSERT INTO channel_entries (cID, pID) VALUES ('c', '..')");
  bool found = false;
  ASSERT_OK(NewLoader()->FetchMissingDetails(&found));
  EXPECT_TRUE(found);

  // Four loads were started and exactly four outcomes are heard; an extra report from one of them
  // would show up here.
  EXPECT_THAT(Outcomes(4),
              ElementsAre("update-nop 3", "update-failure 2", "update-nop 3", "update-failure 404"));
  EXPECT_THAT(stranger_.Targets(), ElementsAre("/empty", "/missing"));
}

TEST_F(HttpLoad, AFailedDocumentEndsItsLoadAtOnceThoughTheServerGoesOn) {
  backend_.Serve("/news", {.body = News});
  // The pages fail for different reasons: a foreign root, a closing tag that does not match, and a
  // well-formed channel whose urn:tv name a stranger may not claim.
  for (const std::string page :
       {"<html><body><p>Not a channel document</p>", "<kob version='1'><channel urn='tag:x'></video>",
        "<kob version='1'><channel urn='urn:tv:claimed'/>"}) {
    // The page comes whole, and then the server falls silent without closing.
    stranger_.Serve("/page", {.body = page + " and more", .stall_after = page.size()});
    ASSERT_OK(Start(NewLoader(), stranger_.Url("/page")));
    // This load waits behind the stalled one, so its success proves that the failed load gave up
    // its place in the queue.
    ASSERT_OK(Start(NewLoader(), Trusted("/news")));
    EXPECT_THAT(Outcomes(2), ElementsAre("update-failure 0", "update-success 0")) << page;
  }
  // Nothing of the strangers' pages was stored, not even the channel tag:x that was opened before
  // the markup broke.
  EXPECT_THAT(Sql("SELECT URN FROM channel"), ElementsAre("urn:tv:news"));
}

TEST_F(HttpLoad, ALoadThatNeverEndsStopsAtItsTimeLimit) {
  constexpr auto Limit = 90s;
  SetPreference("koborvan.loadTimeLimit", static_cast<int32_t>(duration_cast<milliseconds>(Limit).count()));
  // Nor will the network's own time-out end these loads, as a server that trickles would ensure.
  SetPreference(NetworkTimeoutPreference, static_cast<int32_t>(duration_cast<milliseconds>(24h).count()));
  // Stalls just before the closing tag of the root, so the channel inside is complete and can be
  // stored while the load stays open.
  const auto unfinished = [](const std::string& body) {
    return Reply{.body = body, .stall_after = body.find("</kob>")};
  };
  backend_.Serve("/a", unfinished(ChannelDocument("<channel id='a' urn='tag:a'/>")));
  backend_.Serve("/b", unfinished(ChannelDocument("<channel id='b' urn='tag:b'/>")));
  ASSERT_OK(Start(NewLoader(), Trusted("/a")));
  ASSERT_OK(Start(NewLoader(), Trusted("/b")));

  // Each load has its own limit from the start of its answer, not from the time that it joined the queue.
  for (const std::string id : {"a", "b"}) {
    // The new row is the sign that this load's answer is being read. Moving the clock any earlier
    // could spend time that does not count towards its limit.
    ASSERT_TRUE(
        WaitFor([&] { return Sql("SELECT ID FROM channel ORDER BY rowid DESC LIMIT 1") == SqlRows{id}; }));
    // At 89.999 seconds the load must still be open, and the last millisecond ends it. Had b's
    // limit run since it was queued, it would have been used up along with a's.
    time_->Advance(Limit - 1ms);
    EXPECT_THAT(Outcomes(0), ElementsAre()) << id;
    time_->Advance(1ms);
    EXPECT_THAT(Outcomes(), ElementsAre("update-failure 200")) << id;
  }
  // The queue still works after two loads have been stopped.
  EXPECT_THAT(Load(Trusted("/missing")), ElementsAre("update-failure 404"));
}

TEST_F(HttpLoad, NoLoadStartsAfterShutdown) {
  for (int load = 0; load < 3; ++load) {
    ASSERT_OK(Start(NewLoader(), stranger_.Url("/" + std::to_string(load))));
  }
  Restart();
  // All three loads, whether running or still queued, are told of the end with the same code, and
  // none is dropped in silence.
  EXPECT_THAT(Outcomes(3), ElementsAre("update-failure 5", "update-failure 5", "update-failure 5"));
  EXPECT_THAT(Load(stranger_.Url("/again")), ElementsAre("update-failure 404"));
}

}  // namespace
}  // namespace nalto::test
