/*
 * Checks the search object, which sends one request at a time, reads the RDF answer into triples
 * and offers them as a channel document or to a query. The fixture adds its listener before each
 * test and learns the outcome by waiting until the request has let go of the search. Requests go
 * to the test server, so their paths and headers can be read back. Later tests break, cancel and
 * replace requests, and each must still give the listener exactly one outcome.
 */
#include "koborvan/include/search.h"

#include "koborvan/tests/service/service_test.h"
#include "platform/net/http_channel.h"
#include "platform/xml/dom.h"

namespace nalto::koborvan {
namespace {

using testing::HasSubstr;
using testing::Not;

// "complete", "failure <code>"
struct SearchLog final : Implements<IOrvanSearchListener>, Log {
  // Notes each outcome and returns the log's answer, which lets a test play a listener that fails.
  Result SearchComplete() override { return Note("complete"); }
  Result SearchFailure(uint32_t code) override { return Note("failure " + std::to_string(code)); }
};

std::string Rdf(const std::string& descriptions) {
  return "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/'>" +
         descriptions + "</rdf:RDF>";
}

std::string AnswerAbout(const std::string& id) {
  return Rdf("<rdf:Description rdf:about='urn:tv:" + id + "' dc:title='" + id + "'/>");
}

std::string TextOf(nsIDOMDocument* document) {
  std::string text;
  EXPECT_OK(CreateInstance<nsIDOMSerializer>(DomSerializerContractId)->SerializeToString(document, text));
  return text;
}

class Search : public ServiceTest {
 protected:
  // Both members have their initialisers further down, but these run before the constructor's
  // body.
  Search() { EXPECT_OK(search_->AddListener(log_)); }

  // What the listener has heard once no request holds the search any more.
  Lines Outcomes() {
    // A running request holds a reference to the search, so being the only holder means that it is
    // over. Take also empties the log for the next request.
    EXPECT_TRUE(test::WaitFor([&] { return IsOnlyHolder(search_); }));
    return log_->Take();
  }

  std::string ResultText() {
    Ref<nsIDOMDocument> document;
    EXPECT_OK(search_->GetResultDocument(document.Out()));
    // A failed request leaves a null document, which the text shows as (none).
    return document ? TextOf(document) : "(none)";
  }

  std::string QueryTitles() {
    Ref<nsIDOMDocument> results;
    // The second argument is the namespace in which the query's bare name title is resolved.
    EXPECT_OK(search_->Query("SELECT ?video ?title WHERE { ?video <title> ?title }",
                             "http://purl.org/dc/elements/1.1/", results.Out()));
    return TextOf(results);
  }

  const Ref<IOrvanSearch> search_ = CreateInstance<IOrvanSearch>(OrvanSearchContractId);
  const Ref<SearchLog> log_ = MakeRef<SearchLog>();
};

TEST_F(Search, EachKindOfRequestHasItsPathTheFormatAndTheClientHeader) {
  const struct {
    Result (IOrvanSearch::*ask)(std::string_view);
    const char* argument;
    // The format is added with & when the argument already has a query. An fmt of the caller's is
    // replaced in place, while xfmt, which only ends in the same letters, is left alone. The plus
    // sign is escaped because a server may read a bare one in a query as a space.
    const char* target;
  } cases[] = {{&IOrvanSearch::Search, "a%20b", "search?q=a%20b&fmt=application/rdf%2Bxml"},
               {&IOrvanSearch::Related, "x", "related/x?fmt=application/rdf%2Bxml"},
               {&IOrvanSearch::Similar, "x?xfmt=1", "similar/x?xfmt=1&fmt=application/rdf%2Bxml"},
               {&IOrvanSearch::Detail, "x?fmt=old&n=1", "detail/x?fmt=application/rdf%2Bxml&n=1"}};
  for (const auto& each : cases) {
    EXPECT_EQ((*search_.*each.ask)(""), Result::InvalidArgument);
    ASSERT_OK((*search_.*each.ask)(each.argument));
    // While a request runs, another of these is refused and does not disturb it: one outcome
    // follows, the 404 for a path that is not served.
    EXPECT_EQ((*search_.*each.ask)("second"), Result::Failure);
    EXPECT_THAT(Outcomes(), ElementsAre("failure 404"));
    EXPECT_EQ(Requests().back(), each.target);
    // The header carries the stored identifier without the line break that ends the file.
    EXPECT_EQ(server_.Requests().back().Header("X-Ostera-Client") + '\n',
              test::ReadFile(profile() / "client-id"));
  }
}

TEST_F(Search, TheAnswerIsAChannelDocumentAndCanBeQueried) {
  // The first description is about the results page and must not become a programme. The two about
  // urn:tv:a are merged into one, and a title may be an attribute or an element.
  Serve("search", Rdf("<rdf:Description rdf:about='https://nalto.example/results' dc:title='Results'/>"
                      "<rdf:Description rdf:about='urn:tv:a'><dc:identifier>a</dc:identifier>"
                      "  <dc:title>Caf\xC3\xA9 &amp; bar</dc:title></rdf:Description>"
                      "<rdf:Description rdf:about='urn:tv:b' dc:title='Second'/>"
                      "<rdf:Description rdf:about='urn:tv:a' dc:description='Said later'/>"));
  ASSERT_OK(search_->Search("x"));
  ASSERT_THAT(Outcomes(), ElementsAre("complete"));

  const std::string text = ResultText();
  const size_t records = text.find("<video");
  // Loading the records into the catalogue shows that they are valid input for it. Without an
  // identifier, as with b, the URN serves as the ID too.
  ASSERT_OK(LoadRecords(text.substr(records, text.find("</kob>") - records)));
  EXPECT_THAT(Sql("SELECT ID, URN, Title, coalesce(Description, '') FROM entry ORDER BY rowid"),
              ElementsAre("a|urn:tv:a|Caf\xC3\xA9 & bar|Said later", "urn:tv:b|urn:tv:b|Second|"));
  EXPECT_THAT(QueryTitles(), testing::ContainsRegex(R"(<video uri="urn:tv:b"/>\s*<title>Second</title>)"));

  Ref<nsIDOMDocument> results;
  // The faulty query makes the parser write to standard error, which is captured to keep the
  // test's output readable.
  test::StandardErrorOf([&] { EXPECT_EQ(search_->Query("SELECT", "", results.Out()), Result::Unexpected); });
}

TEST_F(Search, ALoadedUrlAddsToTheTriplesUnlessItResetsThem) {
  for (const std::string id : {"one", "two", "three"}) Serve(id, AnswerAbout(id));
  for (const char* id : {"one", "two"}) {
    ASSERT_OK(search_->LoadUrl(Url(id), /*reset=*/false));
    ASSERT_THAT(Outcomes(), ElementsAre("complete"));
  }
  EXPECT_THAT(QueryTitles(), AllOf(HasSubstr("urn:tv:one"), HasSubstr("urn:tv:two")));
  // The client header belongs to the back end's own requests and is not sent to an address given
  // by the caller.
  EXPECT_EQ(server_.Requests().back().Header("X-Ostera-Client"), "");

  ASSERT_OK(search_->LoadUrl(Url("three"), /*reset=*/true));
  ASSERT_THAT(Outcomes(), ElementsAre("complete"));
  EXPECT_THAT(QueryTitles(), AllOf(Not(HasSubstr("urn:tv:one")), HasSubstr("urn:tv:three")));
}

TEST_F(Search, OpeningTheResultPutsTheProgrammeIntoTheLinksChannel) {
  const auto opened = MakeRef<OpenLog>();
  EXPECT_EQ(search_->OpenResult(opened), Result::InvalidArgument);
  Serve("detail/x", AnswerAbout("x"));
  ASSERT_OK(search_->Detail("x"));
  ASSERT_THAT(Outcomes(), ElementsAre("complete"));

  // The search was answered in RDF, but opening the result fetches the programme again as a
  // channel document, so the same path now has to serve that.
  Serve("detail/x", test::ChannelDocument(VideoRecord("x")));
  ASSERT_OK(search_->OpenResult(opened));
  ASSERT_TRUE(test::WaitFor([&] { return IsOnlyHolder(opened); }));
  EXPECT_EQ(Requests().back(), "detail/x?fmt=xml");
  EXPECT_THAT(opened->lines, ElementsAre("1 hodge-podge x x"));
  EXPECT_THAT(Titles(Channel("hodge-podge")), ElementsAre("x"));
}

TEST_F(Search, EveryFailureReachesTheListenerOnce) {
  const std::string answer = AnswerAbout("x");
  // The status is reported even when the body would be readable. The four cases with code 0 are a
  // cut transfer, unfinished XML, an empty body, and RDF that breaks the rule against about and ID
  // on one element.
  const std::pair<test::Reply, std::string> cases[] = {
      {{.status = 503, .body = answer}, "failure 503"},
      {{.body = answer, .cut_after = 50}, "failure 0"},
      {{.body = "<rdf:RDF"}, "failure 0"},
      {{.body = ""}, "failure 0"},
      {{.body = Rdf("<rdf:Description rdf:about='urn:tv:x' rdf:ID='x'/>")}, "failure 0"},
      {{.body = answer, .stall_after = 50}, "failure 2"}};
  for (const auto& [reply, outcome] : cases) {
    // Set only for the stalled reply, which comes last, so that the short timeout cannot affect
    // the other cases.
    if (reply.stall_after) SetPreference(NetworkTimeoutPreference, 50);
    Serve("search", reply);
    ASSERT_OK(search_->Search("x"));
    Lines heard;
    test::StandardErrorOf([&] { heard = Outcomes(); });
    EXPECT_THAT(heard, ElementsAre(outcome)) << reply.body;
    EXPECT_EQ(ResultText(), "(none)");
  }
}

TEST_F(Search, ARequestThatCannotBeOpenedDoesNotBlockTheNext) {
  test::WriteFile(folder_ / "answer.rdf", AnswerAbout("x"));
  // The call itself fails here. If the search still counted itself as busy afterwards, the next
  // request would be refused.
  EXPECT_TRUE(Failed(search_->LoadUrl("file://" + (folder_ / "answer.rdf").string(), true)));
  Serve("search", AnswerAbout("x"));
  ASSERT_OK(search_->Search("x"));
  EXPECT_THAT(Outcomes(), ElementsAre("complete"));
}

TEST_F(Search, AForgottenRequestGivesItsFailureAndLeavesTheNextAlone) {
  Serve("search", test::Reply{.body = AnswerAbout("old"), .stall_after = 50});
  Serve("related/x", AnswerAbout("new"));
  // Related needs the running request to be cancelled first, whereas LoadUrl replaces it by
  // itself.
  const std::function<Result()> replacements[] = {
      [&] { return Failed(search_->Cancel()) ? Result::Failure : search_->Related("x"); },
      [&] { return search_->LoadUrl(Url("related/x"), true); }};
  for (const auto& replace : replacements) {
    const size_t asked = Requests().size();
    ASSERT_OK(search_->Search("x"));
    // Waits until the server has the request, so that what gets replaced is a transfer under way.
    // The reply stalls after 50 bytes and cannot finish first.
    ASSERT_TRUE(test::WaitFor([&] { return Requests().size() > asked; }));
    ASSERT_OK(replace());
    // The dropped request reports code 1 before the new one completes, and nothing of its answer
    // may reach the new result.
    EXPECT_THAT(Outcomes(), ElementsAre("failure 1", "complete"));
    EXPECT_THAT(ResultText(), HasSubstr("urn:tv:new"));
  }
}

TEST_F(Search, AListenerThatFailsOrRemovesAnotherDoesNotCutTheNotificationShort) {
  const auto second = MakeRef<SearchLog>();
  ASSERT_OK(search_->AddListener(second));
  log_->answer = Result::Failure;
  // The fixture's listener was added first, so it removes the second one while the notification is
  // still going round. The second must hear this outcome all the same.
  log_->on_next_call = [&] { search_->RemoveListener(second); };
  ASSERT_OK(search_->Search("x"));
  // Just one message is expected, for the one listener that returns an error.
  EXPECT_EQ(test::StandardErrorOf([&] { Outcomes(); }), "Orvan: SearchFailure() callback returned error\n");
  EXPECT_THAT(second->lines, ElementsAre("failure 404"));
}

}  // namespace
}  // namespace nalto::koborvan
