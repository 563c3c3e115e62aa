/*
 * Tests the "directshow" input on local files and over HTTP, and its two renderers by themselves.
 * The input delivers from threads of its own, so tests pull in a loop or wait for a position
 * instead of expecting a frame at once. Network tests put a certificate authority into the
 * fixture's folder before Open and compare what was played with ffmpeg's decoding.
 */
#include "platform/testing/http_server.h"
#include "ulmex/src/inputs/directshow/renderers.h"
#include "ulmex/tests/inputs/input_fixture.h"

namespace nalto::ulmex {
namespace {

using test::HttpServer;
using test::Reply;

class DirectShowInput : public InputFixture {
 protected:
  // Asks the node itself, so it also works after an Open that failed.
  std::string ErrorText() const {
    std::string text;
    Query<IDirectShowAdapterControl>(node_)->GetErrorText(text);
    return text;
  }
};

TEST_F(DirectShowInput, GivesNoFrameFromBeforeASeekWhileItsThreadsRun) {
  const test::Clip clip({.seconds = 4});
  ASSERT_OK(Open("directshow", clip.file()));
  for (int round = 0; round < 100; ++round) {
    // Even rounds go to 400 and odd ones to 3000. The targets are so far apart that a frame left
    // over from the previous round cannot carry the timestamp expected now.
    const uint64_t target = round % 2 ? 3000 : 400;
    ASSERT_OK(control_->Seek(target));
    for (ISourcePort* port : {audio_.get(), video_.get()}) {
      // Spinning makes the next seek meet the threads in the middle of their first burst.
      Ref<IMediaFrame> frame;
      while (!frame) frame = PullFrom(port);
      ASSERT_EQ(TimestampOf(frame), target) << "round " << round;
    }
    // Reconnects in rounds 0, 10, 20 and so on while the threads are delivering; the seek of the
    // next round must work as before.
    if (round % 10 == 0) {
      input_->DisconnectSource(allocator_);
      ASSERT_OK(input_->ConnectSource(allocator_));
    }
  }
  // The last seek went to 3000 of a 4 second clip and nobody read on to the end, so the node is
  // released in the middle of playing.
  ReleaseNode();
}

TEST_F(DirectShowInput, DeliversNoFurtherThanItsClockAllows) {
  const test::Clip clip({.seconds = 4});
  ASSERT_OK(Open("directshow", clip.file()));
  EXPECT_TRUE(test::WaitFor([this] { return Position() > 100; }));
  node_->RemovedFromGraph();
  // What was queued before the removal can still be pulled. Its last timestamp shows how far
  // delivery had run: without a clock to hold it back, it could have reached the end of the clip
  // at 4000.
  uint64_t latest = 0;
  while (const Ref<IMediaFrame> frame = PullFrom(audio_)) latest = TimestampOf(frame);
  EXPECT_LT(latest, 3000u);
  EXPECT_EQ(control_->Seek(0), Result::Unexpected);
}

TEST_F(DirectShowInput, PlaysAPodcastOnlyFromAServerThatItTrusts) {
  const test::Clip clip(
      {.seconds = 0.3, .ffmpeg_options = {"-vn", "-c:a", "libmp3lame"}, .container = "mp3"});
  HttpServer server(HttpServer::Tls);
  // A chunked reply names no length, and with ranges ignored the input cannot skip about, so it
  // has to play the file as it arrives.
  server.Serve("/a.mp3", {.body = test::ReadFile(clip.file()), .chunked = true, .ranges = Reply::Ignore});
  server.Serve("/local", {.status = 302, .headers = {{"Location", "file://" + clip.file().string()}}});

  // This authority did not sign the certificate that the server shows, so opening must fail, and
  // with a text that tells the user the reason.
  test::WriteFile(folder_ / "ca.pem", test::MakeCertificates("DNS:localhost").authority);
  EXPECT_EQ(Open("directshow", server.Url("/a.mp3")), Result::Failure);
  EXPECT_EQ(ErrorText(), Describe(Result::UntrustedServer));

  test::WriteFile(folder_ / "ca.pem", test::TestCertificates().authority);
  // Now the authority is right, but each URL has another fault: a host given as an address, a
  // redirect to a local file that would itself be playable, and a path that is not served.
  for (const std::string& url :
       {server.Url("/a.mp3", "127.0.0.1"), server.Url("/local"), server.Url("/none")}) {
    EXPECT_EQ(Open("directshow", url), Result::Failure) << url;
  }
  ASSERT_OK(Open("directshow", server.Url("/a.mp3", "nalto.localhost")));
  const std::string expected = test::RunFfmpeg({"-i", clip.file(), "-f", "s16le", "-"});
  const std::string heard = AllData(PlayToEnd().sound);
  // The input may play somewhat more than ffmpeg decodes, so the length has only a lower bound.
  EXPECT_GE(heard.size(), expected.size());
  EXPECT_LE(test::WorstSampleError(expected, heard), 2);
}

TEST_F(DirectShowInput, PlaysAMovieWhoseIndexComesLastWithAndWithoutRanges) {
  // Raw pictures make the file big: 640 x 480 x 2 bytes x 10 pictures is 6,144,000 bytes ahead of
  // the index, which ffmpeg writes last unless told otherwise.
  const test::Clip clip({.seconds = 0.4,
                         .width = 640,
                         .height = 480,
                         .ffmpeg_options = {"-c:v", "rawvideo", "-pix_fmt", "uyvy422"},
                         .container = "mov"});
  for (const Reply::Ranges ranges : {Reply::Honour, Reply::Ignore}) {
    HttpServer server;
    server.Serve("/a.mov", {.body = test::ReadFile(clip.file()), .ranges = ranges});
    ASSERT_OK(Open("directshow", server.Url("/a.mov")));
    const Frames pictures = PlayToEnd().pictures;
    EXPECT_EQ(pictures.size(), 10u);
    EXPECT_GE(test::WorstPsnr(EachData(pictures), clip.Pictures()), 35);
    // If ranges are honoured, the input must use them and send more than one request; if they are
    // ignored, it must manage with a single one.
    EXPECT_EQ(server.Requests().size() > 1, ranges == Reply::Honour);
    // The server lives only as long as this round, so the node that reads from it has to go first.
    ReleaseNode();
  }
}

TEST(DirectShowRenderers, RefuseFormatsThatTheyCannotRead) {
  // Each refused call differs from the accepted one in a single argument: a format block one byte
  // shorter, a larger side, or a subtype that is not video.
  const auto connect_video = [](int32_t side, uint32_t block_size, const Id& subtype = MEDIASUBTYPE_RGB32) {
    const VIDEOINFOHEADER2 format{.bitmap = {.width = side, .height = side}};
    return MakeRef<DirectShowVideoRenderer>(nullptr)->Connect(
        {MEDIATYPE_Video, subtype, true, FORMAT_VideoInfo2, block_size, &format});
  };
  EXPECT_OK(connect_video(16, 84));
  EXPECT_EQ(connect_video(16, 83), Result::InvalidArgument);
  EXPECT_EQ(connect_video(32768, 84), Result::InvalidArgument);
  EXPECT_EQ(connect_video(16, 84, MEDIASUBTYPE_PCM), Result::InvalidArgument);

  // The audio renderer refuses with another result than the video renderer: TypeNotAccepted, also
  // for a block that is too short.
  const auto connect_audio = [](uint16_t bits, uint32_t block_size) {
    const WAVEFORMATEX format{.bits_per_sample = bits};
    return MakeRef<DirectShowAudioRenderer>(nullptr)->Connect(
        {MEDIATYPE_Audio, MEDIASUBTYPE_PCM, true, FORMAT_WaveFormatEx, block_size, &format});
  };
  EXPECT_OK(connect_audio(16, 16));
  EXPECT_EQ(connect_audio(16, 15), Result::TypeNotAccepted);
  EXPECT_EQ(connect_audio(8, 16), Result::TypeNotAccepted);
}

}  // namespace
}  // namespace nalto::ulmex
