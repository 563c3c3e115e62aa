/*
 * Runs the program's catalogue commands against a local HTTP server and checks what they print,
 * store and request. Each command is a separate process, so whatever one leaves for the next goes
 * through the profile folder. Succeed and Fail check the exit status and standard error and return
 * the text, from which OpenShow and FirstEntry take the identifiers for later commands. Tests
 * change what the server answers between two commands to bring about updates, breaks and errors.
 */
#include "platform/testing/http_server.h"
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto::host {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;

// The text up to the first tab or the end of the line.
std::string FirstField(const std::string& text) { return text.substr(0, text.find_first_of("\t\n")); }

// A podcast with one episode, and a profile on which each command is a run of its own.
class CatalogueCommands : public testing::Test {
 protected:
  CatalogueCommands() {
    // The numbered lines come to exactly 200,000 bytes. Since the lines differ, a piece written at
    // the wrong offset shows up in a comparison.
    for (int line = 0; episode_.size() < 200'000; ++line) episode_ += std::to_string(line) + '\n';
    server_.Serve("/one.mp3", {.body = episode_});
    ServeFeed("");
  }

  // Newer items go before the old one, and the relative enclosure address leads to /one.mp3 on the
  // same server.
  void ServeFeed(const std::string& newer_items) {
    server_.Serve("/feed",
                  {.body = "<rss version='2.0'><channel><title>The show</title>" + newer_items +
                           "<item><title>One</title><enclosure url='one.mp3'/></item></channel></rss>"});
  }

  std::vector<std::string> Command(std::vector<std::string> words) const {
    // The options go in front of the command's own words. The base address makes a search ask this
    // server.
    words.insert(words.begin(), {"nalto", "--profile", folder_ / "profile", "--pref",
                                 "koborvan.brannoxBaseURL=" + server_.Url("/")});
    return words;
  }

  std::string Succeed(const std::vector<std::string>& words) const {
    const auto output = test::RunProgram(Command(words));
    EXPECT_EQ(output.status, 0) << words[0];
    EXPECT_EQ(output.err, "");
    return output.out;
  }

  std::string Fail(const std::vector<std::string>& words) const {
    const auto output = test::RunProgram(Command(words));
    EXPECT_EQ(output.status, 1) << words[0];
    // The expression must match the whole text, so a second line would fail. The number may be
    // decimal, as in 404, or hexadecimal.
    EXPECT_THAT(output.err, MatchesRegex("error [0-9A-Fx]+: [^\n]+\n"));
    return output.err;
  }

  std::string OpenShow() const { return FirstField(Succeed({"open", server_.Url("/feed")})); }
  std::string FirstEntry(const std::string& channel) const {
    return FirstField(Succeed({"entries", channel}));
  }

  test::TempFolder folder_;
  test::HttpServer server_;
  std::string episode_;
};

TEST_F(CatalogueCommands, AUserOpensAPodcastListsItDownloadsAnEpisodeAndUpdatesIt) {
  EXPECT_EQ(Succeed({"channels"}), "");
  const std::string show = OpenShow();
  EXPECT_EQ(Succeed({"channels"}), show + "\t1\tThe show\n");
  const std::string one = FirstEntry(show);

  const std::string path = FirstField(Succeed({"download", one}));
  EXPECT_EQ(fs::path(path).parent_path(), folder_ / "profile/enclosures");
  EXPECT_THAT(path, EndsWith(".mp3"));
  EXPECT_EQ(test::ReadFile(path), episode_);
  EXPECT_EQ(Succeed({"download", one}), path + '\n');
  // The second download asked the server for nothing: it found the finished file and printed the
  // same path.
  EXPECT_THAT(server_.Targets(), testing::ElementsAre("/feed", "/one.mp3"));
  EXPECT_EQ(Succeed({"entries", "newfeeds"}), one + "\tOne\n");

  ServeFeed("<item><title>Two\tof&#10;them</title><enclosure url='two.mp3'/></item>");
  EXPECT_EQ(Succeed({"update", show}), "update-success 0\n");
  // The tab and the line break in the title come out as spaces, as either would break the
  // listing's fields and lines.
  EXPECT_THAT(Succeed({"entries", show}), EndsWith("two.mp3\tTwo of them\n" + one + "\tOne\n"));
  EXPECT_EQ(Succeed({"channels"}), show + "\t2\tThe show\nnewfeeds\t1\tDownloaded Feeds\n");
  EXPECT_EQ(Succeed({"history"}), "");
}

TEST_F(CatalogueCommands, ADownloadThatIsKilledHalfWayResumesToTheRightBytes) {
  constexpr size_t Half = 100'000;
  for (const auto ranges : {test::Reply::Honour, test::Reply::Ignore, test::Reply::Refuse}) {
    remove_all(folder_ / "profile");
    const std::string one = FirstEntry(OpenShow());
    server_.Serve("/one.mp3", {.body = episode_, .stall_after = Half});
    test::Program download(Command({"download", one}));
    const Runtime loop;
    // Waits until the first half is on the disk, so that the kill leaves a part of known size.
    // Until the folder exists, the error code yields an end iterator instead of an exception.
    ASSERT_TRUE(test::WaitFor([&] {
      std::error_code not_yet;
      const fs::directory_iterator file(folder_ / "profile/enclosures", not_yet);
      return file != fs::directory_iterator() && file->file_size() == Half;
    }));
    server_.Serve("/one.mp3", {.body = episode_, .ranges = ranges});
    // The first download is stalled but still alive here, so a second one of the same episode has
    // to be refused.
    EXPECT_THAT(Fail({"download", one}), HasSubstr("another"));
    download.Kill();

    // The count taken now is the index of the next request, the first that the resumed run makes.
    const size_t asked = server_.Requests().size();
    // EXPECT_TRUE keeps a mismatch from printing two bodies of 200,000 bytes.
    EXPECT_TRUE(test::ReadFile(FirstField(Succeed({"download", one}))) == episode_) << ranges;
    EXPECT_EQ(server_.Requests().at(asked).Header("Range"), "bytes=100000-");
  }
}

TEST_F(CatalogueCommands, ADownloadOfAFileThatChangedAfterABreakEndsWithTheNewFile) {
  // Drops the first 3 bytes and adds 10,003 at the end, giving 210,000. As the content is shifted
  // and longer, an old half joined to a new one cannot pass for the new file.
  const std::string changed = episode_.substr(3) + episode_.substr(0, 10'003);
  for (auto [name, first, second] : test::FileChanges()) {
    remove_all(folder_ / "profile");
    const std::string one = FirstEntry(OpenShow());
    first.body = episode_;
    // Rounded up, so that an odd size would not fall just short of 50%.
    first.cut_after = (episode_.size() + 1) / 2;
    server_.Serve("/one.mp3", first);
    EXPECT_THAT(Fail({"download", one}), HasSubstr("the download stopped at 50%; run it again to continue"));
    second.body = changed;
    server_.Serve("/one.mp3", second);
    EXPECT_TRUE(test::ReadFile(FirstField(Succeed({"download", one}))) == changed) << name;
  }
}

TEST_F(CatalogueCommands, APartWithoutALengthThatBreaksOffFailsAndTheNextRunCompletes) {
  const std::string one = FirstEntry(OpenShow());
  const size_t size = episode_.size();
  server_.Serve("/one.mp3", {.body = episode_, .cut_after = (size + 1) / 2});
  EXPECT_THAT(Fail({"download", one}), HasSubstr("stopped at 50%"));
  // Breaks off at 150,000 of 200,000 bytes: the 75% counts the whole episode, not just the second
  // part.
  server_.Serve("/one.mp3", {.body = episode_, .cut_after = (size * 3 + 3) / 4, .until_close = true});
  EXPECT_THAT(Fail({"download", one}), HasSubstr("stopped at 75%"));
  server_.Serve("/one.mp3", {.body = episode_, .until_close = true});
  EXPECT_TRUE(test::ReadFile(FirstField(Succeed({"download", one}))) == episode_);
}

TEST_F(CatalogueCommands, SearchEscapesItsWordsAndPrintsTheResultDocument) {
  // Nothing is served at /search yet, so the server's 404 is what the command reports.
  EXPECT_THAT(Fail({"search", "news"}), HasSubstr("error 404"));
  server_.Serve("/search",
                {.body = "<RDF xmlns='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><Description "
                         "xmlns:r='http://www.w3.org/1999/02/22-rdf-syntax-ns#' r:about='urn:tv:a'/></RDF>"});
  EXPECT_THAT(Succeed({"search", "cats", "& dogs#"}), HasSubstr(R"(<video id="urn:tv:a" urn="urn:tv:a">)"));
  // The words are joined with spaces and then escaped; a bare & or # would end the query's value
  // early.
  EXPECT_EQ(server_.Targets().back(), "/search?q=cats%20%26%20dogs%23&fmt=application/rdf%2Bxml");
}

TEST_F(CatalogueCommands, EachFailureIsOneLineInWords) {
  // Both identifiers are fetched while the server still answers well; the replies below then spoil
  // the feed and the episode.
  const std::string show = OpenShow();
  const std::string one = FirstEntry(show);
  server_.Serve("/feed", {.status = 503});
  server_.Serve("/one.mp3", {.status = 404, .body = "no such episode"});
  server_.Serve("/empty", {.body = "<rss version='2.0'><channel/></rss>"});
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"open", server_.Url("/nothing")}, "error 404"},
      {{"open", server_.Url("/empty")}, "leads to no programme"},
      {{"entries", "nobody"}, "no channel nobody"},
      {{"download", "nobody"}, "no programme nobody"},
      {{"download", one}, "the download failed"},
      {{"update", show}, "error 503"},
      {{"update", "hodge-podge"}, "never updated"},
      {{"update", show, "--pref", "koborvan.disableUpdates=true"}, "switched off"}};
  for (const auto& [command, words] : cases) EXPECT_THAT(Fail(command), HasSubstr(words));
}

}  // namespace
}  // namespace nalto::host
