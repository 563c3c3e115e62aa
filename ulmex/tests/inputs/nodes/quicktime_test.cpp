/*
 * Plays movies made by ffmpeg through the "quicktime" input and compares the result with ffmpeg's
 * own decoding of them. A test writes a clip or a variant of it, opens it with the fixture's Open,
 * then reads to the end or seeks and pulls single frames from the ports. Pictures are matched by
 * PSNR and sound by its worst sample error, since two decoders need not agree bit for bit.
 * Parameters and the wish for audio are fixture state that must be set before Open.
 */
#include "ulmex/tests/inputs/input_fixture.h"

namespace nalto::ulmex {
namespace {

using QuicktimeInput = InputFixture;

TEST_F(QuicktimeInput, ShowsMoviesFromCamerasAndEditorsAsFfmpegDoes) {
  const test::Clip clip({.seconds = 1});
  const std::string file = folder_ / "movie.mov";
  // With "-c copy", ffmpeg cannot cut between key frames, so for "-ss 0.24" it copies from an
  // earlier key frame and writes an edit list that hides the surplus pictures.
  const struct {
    std::string_view what;
    std::vector<std::string> command;
    bool on_its_side = false;
  } cases[] = {
      {"an edit that begins between key frames", {"-ss", "0.24", "-i", clip.file(), "-c", "copy", file}},
      {"fragments", {"-i", clip.file(), "-c", "copy", "-movflags", "frag_keyframe+empty_moov", file}},
      {"turned left", {"-i", clip.file(), "-c", "copy", "-metadata:s:v", "rotate=90", file}, true},
      {"turned right", {"-i", clip.file(), "-c", "copy", "-metadata:s:v", "rotate=270", file}, true},
      {"upside down", {"-i", clip.file(), "-c", "copy", "-metadata:s:v", "rotate=180", file}},
      {"ten bits", {"-i", clip.file(), "-c:v", "prores", file}},
      {"alpha", {"-i", clip.file(), "-vf", "format=argb,geq=r='r(X,Y)':a='X*40'", "-c:v", "qtrle", file}},
  };
  for (const auto& [what, command, on_its_side] : cases) {
    SCOPED_TRACE(what);
    test::RunFfmpeg(command);
    // The reference is decoded from the file under test, not from the clip, so ffmpeg has applied
    // the same edit, rotation or alpha. A quarter turn makes a 64x48 picture 48x64; a half turn
    // keeps its shape.
    const auto expected = test::SplitPictures(
        test::RunFfmpeg({"-i", file, "-fps_mode", "passthrough", "-pix_fmt", "bgra", "-f", "rawvideo", "-"}),
        on_its_side ? 48 : 64, on_its_side ? 64 : 48);
    ASSERT_OK(Open("quicktime", file));
    const Frames pictures = PlayToEnd().pictures;
    // The input's pictures are matched from ffmpeg's second one on, which is why the count is one
    // less and the comparison starts at index 1.
    EXPECT_EQ(pictures.size(), expected.size() - 1);
    EXPECT_GE(test::WorstPsnr(EachData(pictures), expected, 1), 35);
  }
}

TEST_F(QuicktimeInput, SeeksToEveryPictureOfOpenGroups) {
  // In an open group, pictures shown before a key frame may refer to the group before it, so
  // decoding from that key frame alone cannot restore them. The fixed interval of 8 puts several
  // such places into 25 pictures.
  const test::Clip clip({.seconds = 1,
                         .b_frames = 3,
                         .ffmpeg_options = {"-x264-params", "open-gop=1:b-adapt=0:keyint=8:scenecut=0"}});
  const std::vector<std::string> pictures = clip.Pictures();
  ASSERT_OK(Open("quicktime", clip.file()));
  // Going backwards makes each seek return to something already passed. Pictures last 40 ms:
  // target 23 seeks to 927, which lies inside picture 23, and the next one to begin is picture 24
  // at 960.
  for (int target = 23; target >= 0; --target) {
    ASSERT_OK(control_->Seek(target * 40 + 7));
    EXPECT_EQ(Position(), target * 40 + 7);
    const Ref<IMediaFrame> picture = PullFrom(video_);
    ASSERT_TRUE(picture) << target;
    EXPECT_GE(test::Psnr(DataOf(picture), pictures[target + 1]), 35) << target;
  }
}

TEST_F(QuicktimeInput, GivesAPictureForEverySampleOfADamagedMovie) {
  const test::Clip clip({.seconds = 1});
  // The expression is 1 for video packets 5 to 7 and 0 for the rest, so three samples are garbled
  // but none is removed, and the count stays that of an intact movie.
  test::RunFfmpeg(
      {"-i", clip.file(), "-c", "copy", "-bsf:v", "noise=amount='between(n,5,7)'", folder_ / "bad.mov"});
  ASSERT_OK(Open("quicktime", folder_ / "bad.mov"));
  EXPECT_EQ(PlayToEnd().pictures.size(), 24u);
}

TEST_F(QuicktimeInput, ResamplesIntoWholeFramesThatEndInSilence) {
  const test::Clip clip({.seconds = 0.5, .sample_rate = 22050, .channels = 1});
  const std::string expected =
      test::RunFfmpeg({"-i", clip.file(), "-ar", "48000", "-ac", "2", "-f", "s16le", "-"});
  ASSERT_OK(Open("quicktime", clip.file()));
  const Frames sound = PlayToEnd().sound;
  for (size_t index = 0; index < sound.size(); ++index) EXPECT_EQ(TimestampOf(sound[index]), index * 1024);
  const std::string heard = AllData(sound);
  // A frame has 1024 samples of 4 bytes. Half a second at 48000 Hz is 96000 bytes, or 23 whole
  // frames and a rest, so 24 frames or 98304 bytes are due, the last filled up with zeros.
  ASSERT_EQ(heard.size(), (expected.size() / 4096 + 1) * 4096);
  EXPECT_LE(test::WorstSampleError(heard, expected + std::string(4096, '\0')), 2);
}

TEST_F(QuicktimeInput, NeedsSoundAndItsParametersOnlyIfThereIsAnAudioPort) {
  const test::Clip silent({.seconds = 0.2, .ffmpeg_options = {"-an"}});
  EXPECT_EQ(Open("quicktime", silent.file()), Result::Failure);

  const test::Clip clip({.seconds = 0.2});
  for (const auto& [key, value] : {std::pair{u"channels", 1u}, {u"samples", 0u}, {u"sample_rate", 0u}}) {
    // A fresh bag in each round keeps the other two values good, so that a refusal can only come
    // from the one just spoilt.
    parameters_ = MakeBag({{u"sample_rate", 48000u}, {u"samples", 1024u}, {u"channels", 2u}});
    parameters_->SetUint32(key, value);
    EXPECT_EQ(Open("quicktime", clip.file()), Result::Failure);
    EXPECT_FALSE(PullFrom(audio_));
  }

  // Without an audio port the movie that failed above for lack of sound must open. Removal from
  // the graph then ends the supply of pictures.
  wants_audio_ = false;
  ASSERT_OK(Open("quicktime", silent.file()));
  EXPECT_TRUE(PullFrom(video_));
  node_->RemovedFromGraph();
  EXPECT_FALSE(PullFrom(video_));
}

}  // namespace
}  // namespace nalto::ulmex
