/*
 * Runs the watch, history and download commands as separate processes that share one profile and
 * one store. A test writes a catalogue with a single programme, whose details say where its media
 * come from, and plays it. It then checks the pictures against the clip and the share that the
 * history reports. What one run records reaches the next only through the folder.
 */
#include "platform/testing/clip.h"
#include "platform/testing/http_server.h"
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto::host {
namespace {

using testing::HasSubstr;

class WatchCommand : public testing::Test {
 protected:
  // Each run names the same picture file, so ExpectClipShown belongs directly after the watch that
  // it checks.
  test::ProgramOutput Nalto(std::vector<std::string> words) const {
    words.insert(words.begin(), {"nalto", "--profile", folder_ / "profile", "--store", folder_ / "store",
                                 "--unpaced", "--video-out", folder_ / "video"});
    return test::RunProgram(words);
  }

  // A channel with the programme "show", of four seconds.
  void WriteCatalogue(const std::string& details, const std::string& urn = "urn:tv:show") const {
    // The details and the URN go into the XML as they are, so they must already be well formed.
    // The duration of 4 s is what shares are measured against: 1000 ms make 25%.
    test::WriteFile(folder_ / "profile/channels.xml",
                    "<kob version='1'><channel id='one' urn='urn:tv:one'><title>One</title><video id='show'/>"
                    "</channel><video id='show' urn='" +
                        urn + "'><title>Show</title><duration>4</duration>" + details + "</video></kob>");
  }

  void ExpectClipShown() const {
    const auto pictures = test::SplitPictures(test::ReadFile(folder_ / "video"), 64, 48);
    EXPECT_GE(test::WorstPsnr(pictures, clip_.Pictures()), 35);
  }

  const test::TempFolder folder_;
  const test::Clip clip_;
};

TEST_F(WatchCommand, AStoredProgrammeIsPlayedAndItsShareRecorded) {
  const auto urns = clip_.PackStored(folder_ / "store");
  WriteCatalogue("<media video='" + urns.video + "' audio='" + urns.audio + "' header='" + urns.header +
                 "'/>");

  EXPECT_EQ(Nalto({"watch", "show", "--length", "1000"}).out, "playing\n");
  EXPECT_EQ(Nalto({"history"}).out, "show\t25%\tShow\n");
  EXPECT_EQ(Nalto({"watch", "urn:tv:show"}).out, "playing\nended\n");
  ExpectClipShown();
  // Both runs together cover two of the four seconds. The second that was played first is not
  // lost.
  EXPECT_EQ(Nalto({"history"}).out, "show\t50%\tShow\n");
}

TEST_F(WatchCommand, ALiveProgrammeIsRecordedOnlyOnceItHasPlayed) {
  WriteCatalogue("<media p2pId='77'/>");
  const auto missing = Nalto({"watch", "show"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("no such stream"));
  // The programme is in the catalogue, but its stream is not in the store yet. The failed attempt
  // must leave no entry.
  EXPECT_EQ(Nalto({"history"}).out, "");

  test::WriteFile(folder_ / "store/live/77", clip_.PackLive(test::LiveCoding::Escaped));
  EXPECT_EQ(Nalto({"watch", "show", "--length", "1000"}).status, 0);
  ExpectClipShown();
  EXPECT_EQ(Nalto({"history"}).out, "show\t25%\tShow\n");
}

TEST_F(WatchCommand, AnEnclosurePlaysFromTheWebAndOnceDownloadedFromItsFile) {
  test::HttpServer server;
  server.Serve("/show.mp4", {.body = test::ReadFile(clip_.file())});
  WriteCatalogue("<enclosure>" + server.Url("/show.mp4") + "</enclosure>", "urn:tv:test:feedentry:show");
  EXPECT_EQ(Nalto({"watch", "show", "--length", "1000"}).out, "playing\n");
  ExpectClipShown();
  EXPECT_EQ(Nalto({"history"}).out, "show\t25%\tShow\n");

  ASSERT_EQ(Nalto({"download", "show"}).status, 0);
  // From here on the server no longer gives out the clip, so the next run can succeed only with
  // the downloaded file.
  server.Serve("/show.mp4", {.status = 404});
  EXPECT_EQ(Nalto({"watch", "show", "--length", "200"}).out, "playing\n");
}

TEST_F(WatchCommand, AnEnclosureCannotNameALocalFile) {
  // The address leads to a real, playable clip, so the refusal must come from the kind of address
  // and not from a file that cannot be found.
  WriteCatalogue("<enclosure>file://" + clip_.file().string() + "</enclosure>", "urn:tv:test:feedentry:show");
  const auto refused = Nalto({"watch", "show"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("not an http or https address"));
}

}  // namespace
}  // namespace nalto::host
