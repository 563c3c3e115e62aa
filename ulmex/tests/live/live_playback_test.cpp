// The live players on the real delivery service and the real socket, against what ffmpeg decodes.
#include <algorithm>

#include "ulmex/tests/live/live_player_fixture.h"

namespace nalto::ulmex {
namespace {

using ::testing::ElementsAre;
using Then = test::Station::Then;

// Where each frame of an escape-coded stream begins.
std::vector<size_t> Boundaries(const std::string& stream) {
  // Offsets of the marker itself; the frame's own bytes begin 4 further on. Audio and video frames
  // are both counted, so an index here is not a picture number.
  std::vector<size_t> offsets;
  for (size_t at = 0; (at = stream.find("afri", at)) != std::string::npos; ++at) offsets.push_back(at);
  return offsets;
}

// The decoder keeps the last pictures of a stream that has no end: those that it may yet have to show after
// a picture to come, and the last. x264 states that 2 may come before one shown earlier; where the stream
// does not say, its 4 reference frames bound them.
constexpr size_t MaxHeldPictures = 3;
constexpr size_t MaxHeldPicturesWithoutAStatedDepth = 5;

// Gives the number of pictures that may be missing at the end of an otherwise complete playback.
size_t MaxHeld(const test::ClipOptions& options) {
  return options.states_reorder_depth ? MaxHeldPictures : MaxHeldPicturesWithoutAStatedDepth;
}

TEST_P(BothLivePlayers, PlayTheWholeClipWithEachPictureCloseToItsAudio) {
  for (const test::ClipOptions& options :
       {test::ClipOptions{.seconds = 6}, test::ClipOptions{.seconds = 5, .b_frames = 0, .he_aac = true},
        test::ClipOptions{.seconds = 5, .b_frames = 3, .states_reorder_depth = false}}) {
    SCOPED_TRACE(options.he_aac);
    SCOPED_TRACE(options.states_reorder_depth);
    const test::Clip clip(options);
    Serve(Pack(clip, "News"), Then::HangUp);
    Tune();
    // A station's player would fail if it caught up with the network.
    ASSERT_TRUE(test::WaitFor([&] { return !station_ || station_->has_sent(); }));
    PlayUntilDry();

    const std::vector<std::string> pictures = clip.Pictures();
    const std::string samples = clip.Samples();
    // The third clip, for example, has 125 pictures and no stated depth, so 120 are enough.
    ASSERT_GE(output_.pictures.size(), pictures.size() - MaxHeld(options));
    EXPECT_GE(test::WorstPsnr(output_.pictures, pictures), 35);
    // One output frame of 512 samples, at 4 bytes each, may be missing at the end.
    EXPECT_GE(output_.samples.size(), samples.size() - 512 * 4);
    EXPECT_LE(test::WorstSampleError(output_.samples, samples), 2);

    std::vector<double> lags;
    // A picture's lag is the time it was shown at less the time it was due: number 10 is due at
    // 400, so if shown at 430 it lags by 30. The size of the list before the insertion serves as
    // the picture's number.
    for (const double time : output_.picture_times) lags.push_back(time - 40.0 * lags.size());
    const auto [least, most] = std::ranges::minmax(lags);
    EXPECT_GE(least, 0);
    EXPECT_LE(most, 250);
    EXPECT_LE(most - least, 43) << "no more than one audio frame";

    std::vector<std::string> calls = {"started", "metadata News"};
    // The station hangs up after the last byte, which its player reports as an error once it has
    // run dry. The end of a stored stream is no error for the P2P player.
    if (kind_ == Kind::Station) {
      calls.emplace_back("error 21");
      EXPECT_THAT(station_->greetings(), ElementsAre("STATION\n"));
    }
    EXPECT_EQ(Heard(), calls);
    Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BothLivePlayers, testing::Values(Kind::P2P, Kind::Station),
                         testing::PrintToStringParamName());

class P2PLivePlayer : public LivePlayerTest {
 protected:
  P2PLivePlayer() : LivePlayerTest(Kind::P2P) {}

  // True if the last pictures shown are the last of the clip.
  bool EndsLike(const std::vector<std::string>& pictures) const {
    // Of a clip with 125 pictures the last 3 may be held back, so the last 20 shown are compared
    // with numbers 102 to 121. An end that is shifted or cut short does not match.
    constexpr size_t Count = 20;
    return output_.pictures.size() > Count &&
           test::WorstPsnr({output_.pictures.end() - Count, output_.pictures.end()}, pictures,
                           pictures.size() - MaxHeldPictures - Count) >= 35;
  }
};

TEST_F(P2PLivePlayer, JoinsAtTheNextSeekPoint) {
  for (const bool states_reorder_depth : {true, false}) {
    SCOPED_TRACE(states_reorder_depth);
    const test::ClipOptions options = {
        .seconds = 3, .seek_point_interval = 25, .b_frames = 3, .states_reorder_depth = states_reorder_depth};
    const test::Clip clip(options);
    const std::string stream = Pack(clip);
    // Begins 9 bytes after a boundary, inside a frame, and later than the seek point at picture 0.
    // The player must skip the rest of that frame and all that follows up to picture 25, which
    // leaves 50 of the 75 pictures.
    Serve(stream.substr(Boundaries(stream)[30] + 9));
    Tune();
    PlayUntilDry();
    EXPECT_GE(output_.pictures.size(), 50 - MaxHeld(options));
    EXPECT_GE(test::WorstPsnr(output_.pictures, clip.Pictures(), 25), 35);
    Release();
  }
}

TEST_F(P2PLivePlayer, PlaysOnAfterADamagedFrame) {
  const test::Clip clip({.seconds = 5});
  const std::vector<std::string> pictures = clip.Pictures();
  const std::string stream = Pack(clip);
  // Skips the 4 bytes of the marker, so that the offsets below count from the frame's first byte.
  const size_t frame = Boundaries(stream)[130] + 4;
  const struct {
    const char* what;
    size_t offset;
  } cases[] = {{"magic", 0}, {"type", 3}, {"frame size", 4}, {"entry's magic", 9}, {"last entry's size", 30}};
  for (const auto& [what, offset] : cases) {
    SCOPED_TRACE(what);
    std::string damaged = stream;
    // Flips one bit, so the length and all other boundaries stay as they were and the player can
    // pick up at a later frame.
    damaged[frame + offset] ^= 1;
    Serve(damaged);
    // The damage must be logged but not reported to the listener, who hears no more than
    // "started".
    EXPECT_NE(test::StandardErrorOf([this] { Tune(); }), "");
    PlayUntilDry();
    EXPECT_THAT(Heard(), ElementsAre("started"));
    // Up to 25 of the 125 pictures may be lost, since playing resumes only where decoding can;
    // after that the end must be in its right place.
    EXPECT_GE(output_.pictures.size(), 100u);
    EXPECT_TRUE(EndsLike(pictures));
  }
}

TEST_F(P2PLivePlayer, PlaysAFileThatSpansMoreThanItsQueueMay) {
  // One tiny picture a second and silent sound keep 700 seconds small and quick to encode.
  const test::Clip clip({.seconds = 700,
                         .width = 16,
                         .height = 16,
                         .picture_rate = "1",
                         .sample_rate = 8000,
                         .channels = 1,
                         .ffmpeg_options = {"-af", "volume=0"}});
  Serve(Pack(clip));
  Add(MakeBag({{u"stream_id", StreamId}, {u"sample_format", "int16"}}));
  Start();
  // Nobody pulls yet, so a player that read on would overflow.
  RunUntilIdle();
  PlayUntilDry();
  // With no rate asked for, the sound keeps the clip's 8000 Hz, at 4 bytes for each sample time:
  // 700 seconds make 22,400,000 bytes.
  EXPECT_NEAR(output_.samples.size() / (8000.0 * 4), 700, 0.5);
}

TEST_F(P2PLivePlayer, ReportsAMissingStreamAndOneThatIsNotEscapeCoded) {
  // Nothing has been served yet, so the store has no such stream.
  Tune();
  EXPECT_THAT(Heard(), ElementsAre("error " + std::to_string(MossbeakNotFound)));
  // The "afri" in "africa" looks like a boundary, so reading begins there and then fails at
  // "afrx", which is no valid escape.
  Serve("travels in africa and afrx");
  test::StandardErrorOf([this] { Tune(); });
  EXPECT_THAT(Heard(), ElementsAre("error 2"));
}

class StationPlayer : public LivePlayerTest {
 protected:
  StationPlayer() : LivePlayerTest(Kind::Station) {}
};

TEST_F(StationPlayer, GreetsNoImpostorAndReportsOneErrorForEachBadStation) {
  // Runs the loop once more after Tune, so that a second error for the same failure would be heard
  // too. The greeting count tells whether the player spoke before it had checked whom it was
  // talking to.
  const auto expect_error = [this](const std::string& error, size_t greetings) {
    test::StandardErrorOf([this] { Tune(); });
    RunUntilIdle();
    EXPECT_THAT(Heard(), ElementsAre(error));
    EXPECT_EQ(station_ ? station_->greetings().size() : 0, greetings);
  };
  // The connection itself is good, so the station is greeted; the player gives up because so many
  // bytes contain no frame.
  Serve(std::string(100'000, '?'), Then::HangUp);
  expect_error("error 3", 1);

  Serve("");
  // The same station under an address instead of its name must be turned away before the greeting.
  host_ = "127.0.0.1";
  expect_error("error 3", 0);

  host_ = "localhost";
  // The name is right this time, but the certificate comes from another authority than the one
  // Serve wrote to the CA file.
  port_ = station_.emplace("", Then::Wait, test::MakeCertificates("DNS:localhost")).port();
  expect_error("error 3", 0);

  // port_ keeps its number, so the player now tries a port where the station no longer listens.
  station_.reset();
  expect_error("error 3", 0);

  // One more than the largest TCP port, and reported with a code of its own.
  port_ = 65536;
  expect_error("error 1005", 0);
}

}  // namespace
}  // namespace nalto::ulmex
