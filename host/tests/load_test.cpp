// nalto load, and the catalogue's start-up, as a user meets them.
#include <thread>

#include "koborvan/tests/support/catalogue_test.h"
#include "platform/testing/http_server.h"
#include "platform/testing/program.h"

namespace nalto::test {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Runs "nalto load" as a process of its own and then reads the database that it left in the
// profile.
class LoadCommand : public ::testing::Test {
 protected:
  std::vector<std::string> Command(const std::string& source, std::vector<std::string> more = {}) const {
    // The fixed words go in front, so what the caller passes ends up behind them as further
    // options.
    more.insert(more.begin(), {"nalto", "load", source, "--profile", profile_});
    return more;
  }

  SqlRows Sql(const std::string& sql) const { return RunSql(profile_ / "orvan2.sqlite", sql); }

  TempFolder folder_;
  // Neither "new" nor "profile" exists at first, so the program has to create both.
  const std::filesystem::path profile_ = folder_ / "new/profile";
};

TEST_F(LoadCommand, PrintsTheOutcomeOfAUrl) {
  HttpServer server(HttpServer::Tls);
  server.Serve("/news", {.body = ChannelDocument("<channel id='news' urn='urn:tv:news'/>"), .etag = "\"1\""});
  server.Serve("/gone", {.status = 410});
  const std::string news = server.Url("/news", "nalto.localhost");
  WriteFile(folder_ / "ca.pem", TestCertificates().authority);
  const std::vector<std::string> options = {"--ca", folder_ / "ca.pem", "--pref",
                                            "koborvan.defaultUpdateInterval=7"};

  // The cases share a profile and depend on their order. Without the test authority the
  // certificate is refused; with it the first load succeeds, and the same load again finds nothing
  // new, as the entity tag is unchanged. The ftp address is refused before any outcome is printed.
  const struct {
    std::vector<std::string> command;
    int status;
    std::string out, err;
  } cases[] = {{Command(news), 1, "update-failure 5\n", "error 5: [^\n]*certificate[^\n]*\n"},
               {Command(news, options), 0, "update-success 0\n", ""},
               {Command(news, options), 0, "update-nop 0\n", ""},
               {Command(server.Url("/gone"), options), 1, "update-delete\nupdate-failure 410\n",
                "error 410: [^\n]*\n"},
               {Command("ftp://localhost/"), 1, "", "error [^\n]*http or https[^\n]*\n"}};
  for (const auto& [command, status, out, err] : cases) {
    const ProgramOutput output = RunProgram(command);
    EXPECT_EQ(output.status, status) << out;
    EXPECT_EQ(output.out, out);
    EXPECT_THAT(output.err, MatchesRegex(err));
  }
  EXPECT_THAT(Sql("SELECT ID, UpdateURI, UpdateInterval FROM channel_localdata"),
              ElementsAre("news|" + news + "|7"));
}

TEST_F(LoadCommand, AStrangerCannotTakeOverTheBackEndsChannel) {
  HttpServer backend(HttpServer::Tls), stranger;
  backend.Serve("/news",
                {.body = ChannelDocument("<channel id='news' urn='tag:news'><title>News</title></channel>")});
  // Claims the URN of the channel that came over TLS, but from another server and over plain HTTP.
  // The title in the database shows whether it got through.
  stranger.Serve("/news",
                 {.body = ChannelDocument("<channel urn='tag:news'><title>Forged</title></channel>")});
  WriteFile(folder_ / "ca.pem", TestCertificates().authority);

  EXPECT_EQ(RunProgram(Command(backend.Url("/news", "nalto.localhost"), {"--ca", folder_ / "ca.pem"})).out,
            "update-success 0\n");
  const ProgramOutput forged = RunProgram(Command(stranger.Url("/news")));
  EXPECT_EQ(forged.status, 1);
  EXPECT_EQ(forged.out, "update-failure 0\n");
  EXPECT_THAT(Sql("SELECT ID, Title FROM channel"), ElementsAre("news|News"));
}

TEST_F(LoadCommand, EndsWhenTheDocumentFailsOrAtTheTimeLimitHoweverSlowTheServer) {
  HttpServer server;
  const std::string page = "<html><body>A page";
  // The server sends only the opening of the page and then falls silent. The program must fail on
  // what it has, as the end never comes.
  server.Serve("/page", {.body = page + " that never ends", .stall_after = page.size()});
  const std::string document = ChannelDocument("<channel urn='tag:slow'/>");
  // Everything but the closing tag arrives, so only the time limit can end this load. The channel
  // received by then is still stored, as the last check shows.
  server.Serve("/slow", {.body = document, .stall_after = document.find("</kob>")});
  // Nor does the network's own time-out end them, as a server that trickles would ensure.
  const std::vector<std::string> patient = {"--pref", "network.timeout=86400000"};

  const ProgramOutput failed = RunProgram(Command(server.Url("/page"), patient));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "update-failure 0\n");

  std::vector<std::string> limited = patient;
  limited.insert(limited.end(), {"--pref", "koborvan.loadTimeLimit=300"});
  const ProgramOutput stopped = RunProgram(Command(server.Url("/slow"), limited));
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.out, "update-failure 200\n");
  EXPECT_THAT(Sql("SELECT URN FROM channel"), ElementsAre("tag:slow"));
}

TEST_F(LoadCommand, SaysWhatIsWrongWithAFile) {
  const struct {
    std::string content, words;
  } cases[] = {
      {"", "no such file"}, {"<kob version='1'>", "not well-formed"}, {"<rss/>", "not a channel document"}};
  for (const auto& [content, words] : cases) {
    // The first case writes no file, and so has to come before those that do.
    if (!content.empty()) WriteFile(folder_ / "file", content);
    const ProgramOutput output = RunProgram(Command(folder_ / "file"));
    EXPECT_EQ(output.status, 1);
    EXPECT_THAT(output.err, MatchesRegex("error [^\n]*" + words + "[^\n]*\n"));
  }
}

TEST_F(LoadCommand, AKillAtAnyStageLeavesWholeRecordsAndTheNextRunCompletes) {
  constexpr int Channels = 20, Programmes = 50;
  std::string records;
  for (int channel = 0; channel < Channels; ++channel) {
    std::string listing;
    // The identifiers run from 0 to 999 over 20 channels of 50 programmes. Each listing stands
    // once before its channel and once inside it.
    for (int programme = 0; programme < Programmes; ++programme) {
      listing += "<video id='" + std::to_string(channel * Programmes + programme) + "'/>";
    }
    records += listing + "<channel urn='tag:" + std::to_string(channel) + "'>";
    records += listing + "</channel>";
  }
  WriteFile(folder_ / "file", ChannelDocument(records));

  // The log's size tells how far the program has come: the first of these fall into the upgrade.
  for (const uintmax_t log_size : {1, 30'000, 45'000, 60'000, 80'000, 500'000, 3'000'000, 9'000'000}) {
    remove_all(profile_);
    Program program(Command(folder_ / "file"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends when the log has grown to the wanted size, or when a log that was seen is gone, since
    // SQLite removes it when the last connection closes. Without log_seen, a log not yet created
    // would pass for a finished run. The deadline keeps a stuck program from hanging the test.
    for (bool log_seen = false; std::chrono::steady_clock::now() < deadline; std::this_thread::yield()) {
      std::error_code no_log;
      const uintmax_t size = file_size(profile_ / "orvan2.sqlite-wal", no_log);
      if (no_log ? log_seen : size >= log_size) break;
      log_seen |= !no_log && size > 0;
    }
    program.Kill();

    EXPECT_THAT(Sql("PRAGMA integrity_check"), ElementsAre("ok")) << log_size;
    // A kill during the upgrade can come before this table exists, and then there are no records
    // to compare.
    if (!Sql("SELECT name FROM sqlite_schema WHERE name = 'kobentry'").empty()) {
      EXPECT_EQ(Sql("SELECT ID FROM entry ORDER BY ID"), Sql("SELECT ID FROM kobentry ORDER BY ID"));
      // Each stored channel must have all of its 50 programmes. The left join keeps a channel
      // without any in the result, with a count of 0, so that it fails the comparison instead of
      // dropping out.
      EXPECT_EQ(Sql("SELECT ID, " + std::to_string(Programmes) + " FROM channel ORDER BY ID"),
                Sql("SELECT ID, count(pID) FROM channel_localdata LEFT JOIN channel_entries ON cID = ID "
                    "GROUP BY ID"));
    }
    EXPECT_EQ(RunProgram(Command(folder_ / "file")).status, 0) << log_size;
    // The join counts only links whose entry exists, so 1000 means that none is missing and none
    // dangles.
    EXPECT_THAT(Sql("SELECT count(*) FROM channel_entries JOIN entry ON pID = ID"),
                ElementsAre(std::to_string(Channels * Programmes)));
  }
}

TEST_F(LoadCommand, SeveralProgramsCanShareANewProfile) {
  const auto document = [](const std::string& id) {
    return ChannelDocument("<channel id='" + id + "' urn='tag:" + id + "'/>");
  };
  // All four are started before the first is waited for, so that they create and fill the same
  // profile at the same time.
  std::vector<std::unique_ptr<Program>> programs;
  for (const std::string id : {"a", "b", "c", "d"}) {
    WriteFile(folder_ / id, document(id));
    programs.push_back(std::make_unique<Program>(Command(folder_ / id)));
  }
  for (const auto& program : programs) EXPECT_EQ(program->Wait().err, "");
  // Which program comes first is open, so only the positions are checked: 0 to 3, with none given
  // twice.
  EXPECT_THAT(Sql("SELECT Position FROM channel_localdata ORDER BY 1"), ElementsAre("0", "1", "2", "3"));
}

}  // namespace
}  // namespace nalto::test
