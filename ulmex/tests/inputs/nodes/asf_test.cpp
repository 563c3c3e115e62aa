#include "platform/graph/node_base.h"
#include "ulmex/src/inputs/asf/byte_source_stream.h"
#include "ulmex/tests/inputs/input_fixture.h"

namespace nalto::ulmex {
namespace {

class AsfInput : public InputFixture {
 protected:
  static test::Clip MakeClip() {
    return test::Clip({.seconds = 1,
                       .b_frames = 0,
                       .ffmpeg_options = {"-c:v", "wmv2", "-c:a", "wmav2"},
                       .container = "wmv"});
  }
  void AskFor(uint32_t rate, uint32_t channels) {
    parameters_->SetUint32(u"sample_rate", rate);
    parameters_->SetUint32(u"channels", channels);
  }
};

TEST_F(AsfInput, GivesAudioInTheFormatAskedForAndStampsFramesWithTheirEnds) {
  const test::Clip clip = MakeClip();
  AskFor(44100, 1);
  ASSERT_OK(Open("asf", clip.file()));
  const Frames sound = PlayToEnd().sound;
  ASSERT_NEAR(sound.size(), 43, 2);
  EXPECT_EQ(DataOf(sound[0]).size(), 2048u);
  EXPECT_EQ(TimestampOf(sound[0]), 1024u);

  ASSERT_OK(control_->Seek(500));
  EXPECT_EQ(Position(), 500);
  const Frames rest = PlayToEnd().sound;
  ASSERT_NEAR(rest.size(), sound.size() - 21, 1);
  EXPECT_EQ(TimestampOf(rest[0]), 22050u + 1024);
}

TEST_F(AsfInput, ASeekDropsTheAudioGatheredBeforeIt) {
  const test::Clip clip = MakeClip();
  ASSERT_OK(Open("asf", clip.file()));
  ASSERT_OK(control_->Seek(500));
  const Ref<IMediaFrame> first = PullFrom(audio_);
  ASSERT_OK(control_->Seek(500));
  const Ref<IMediaFrame> again = PullFrom(audio_);
  ASSERT_TRUE(first && again);
  EXPECT_LE(test::WorstSampleError(DataOf(again), DataOf(first)), 2);
}

TEST_F(AsfInput, PlaysOnlyPicturesAtARateThatIsNotOffered) {
  const test::Clip clip = MakeClip();
  AskFor(47000, 2);
  ASSERT_OK(Open("asf", clip.file()));
  EXPECT_FALSE(PullFrom(audio_));
  EXPECT_TRUE(PullFrom(video_));

  input_->DisconnectSource(Query<ISourcePort>(file_.get()));
  EXPECT_FALSE(PullFrom(video_));
  EXPECT_EQ(control_->Seek(0), Result::Failure);

  AskFor(0, 2);
  EXPECT_EQ(Open("asf", clip.file()), Result::Failure);
}

TEST_F(AsfInput, FailsAPullForWhichNoPictureIsLent) {
  struct Miser final : Implements<BasicOutputPort<IAllocatingSource>> {
    Result AllocateFrame(uint32_t, uint32_t, uint32_t, IMediaFrame** frame) override {
      return NoneAvailable(frame);
    }
  };
  const test::Clip clip = MakeClip();
  ASSERT_OK(Open("asf", clip.file()));
  input_->DisconnectSource(allocator_);
  ASSERT_OK(input_->ConnectSource(MakeRef<Miser>()));
  EXPECT_FALSE(PullFrom(video_));
}

TEST_F(AsfInput, ReadsAndSeeksItsByteSourceAsAStream) {
  test::WriteFile(folder_ / "bytes", "0123456789");
  ASSERT_OK(file_.CreateHostNode("file-source", nullptr, MakeBag({{u"path", (folder_ / "bytes").string()}})));
  const auto stream = MakeRef<ByteSourceStream>(Query<ISeekableByteSource>(file_.get()));
  const auto read = [&](uint32_t count) {
    std::string bytes(count, '\0');
    return Failed(stream->Read(bytes.data(), count, &count)) ? "failure" : bytes.substr(0, count);
  };
  EXPECT_EQ(read(3), "012");
  uint64_t position = 0;
  ASSERT_OK(stream->Seek(2, StreamSeekCurrent, &position));
  EXPECT_EQ(position, 5u);
  EXPECT_EQ(read(100), "56789");
  EXPECT_EQ(read(1), "failure");

  STATSTG statistics{};
  EXPECT_EQ(stream->Stat(&statistics, StatFlagDefault), Result::InvalidArgument);
  ASSERT_OK(stream->Stat(&statistics, StatFlagNoName));
  EXPECT_EQ(statistics.size, 10u);
  stream->Detach();
  EXPECT_EQ(stream->Stat(&statistics, StatFlagNoName), Result::Failure);
  EXPECT_EQ(stream->Seek(0, StreamSeekSet, nullptr), Result::Failure);
}

}  // namespace
}  // namespace nalto::ulmex
