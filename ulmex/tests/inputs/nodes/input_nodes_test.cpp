// What holds for all three nodes.
#include "platform/testing/graph_ends.h"
#include "ulmex/tests/inputs/input_fixture.h"

namespace nalto::ulmex {
namespace {

constexpr int PictureMs = 40;
constexpr size_t BytesPerMs = 192;

struct Kind {
  std::string name;
  std::string type;
  std::string container;
  std::vector<std::string> codecs;
  size_t skipped_pictures = 0;  // After the start and after a seek.
  size_t skipped_ms = 0;        // Of the sound, at the start.
};

// The sound is not compressed, so that it can be compared sample by sample.
class InputNodes : public InputFixture, public testing::WithParamInterface<Kind> {
 protected:
  static test::ClipOptions Options() {
    test::ClipOptions options{
        .seconds = 1, .width = 70, .ffmpeg_options = GetParam().codecs, .container = GetParam().container};
    options.ffmpeg_options.insert(options.ffmpeg_options.end(), {"-c:a", "pcm_s16le"});
    return options;
  }

  const test::Clip clip_{Options()};
};

TEST_P(InputNodes, PlaysWhatFfmpegDecodesFromTheStartAndAfterSeeksBothWays) {
  const std::vector<std::string> pictures = clip_.Pictures();
  const std::string sound = test::RunFfmpeg({"-i", clip_.file(), "-f", "s16le", "-"});
  ASSERT_OK(Open(GetParam().type, clip_.file()));
  EXPECT_NEAR(Duration(), 1000, 30);

  for (const int start : {0, 720, 560}) {
    SCOPED_TRACE(start);
    if (start != 0) {
      ASSERT_OK(control_->Seek(start));
      EXPECT_GE(Position(), start);
    }
    const Played played = PlayToEnd();
    const size_t first = start / PictureMs + GetParam().skipped_pictures;
    ASSERT_EQ(played.pictures.size(), pictures.size() - first);
    EXPECT_GE(test::WorstPsnr(EachData(played.pictures), pictures, first), 35);
    for (size_t index = 0; index < played.pictures.size(); ++index) {
      EXPECT_EQ(TimestampOf(played.pictures[index]), (first + index) * PictureMs);
    }

    // A file that times its packets in milliseconds is sought only to the nearest.
    const std::string heard = AllData(played.sound);
    const size_t expected = (start == 0 ? GetParam().skipped_ms : start) * BytesPerMs;
    const size_t slack = GetParam().container == "wmv" ? BytesPerMs : 0;
    EXPECT_NEAR(sound.find(heard.substr(0, 200 * BytesPerMs)), expected, slack);
    EXPECT_NEAR(heard.size(), sound.size() - expected, 4096);
    EXPECT_EQ(Lookup<std::string>(StreamInfoOf(played.sound[0]), u"sample_format"), "int16");
    EXPECT_NEAR(Position(), 1000, 30);
  }

  ASSERT_OK(control_->Seek(60'000));
  EXPECT_THAT(PlayToEnd().pictures, testing::IsEmpty());
}

TEST_P(InputNodes, RefusesOrPlaysWhatIsLeftOfABadFile) {
  const std::string whole = test::ReadFile(clip_.file());
  const std::filesystem::path file = folder_ / "bad";
  EXPECT_TRUE(Failed(Open(GetParam().type, file)));
  // The last names a good file, which must not be opened on its word.
  test::WriteFile(folder_ / "good", whole);
  for (const std::string bytes : {"", "no media at all", "ffconcat version 1.0\nfile good\n"}) {
    test::WriteFile(file, bytes);
    EXPECT_EQ(Open(GetParam().type, file), Result::Failure) << bytes;
  }

  test::WriteFile(file, whole.substr(0, whole.size() / 2));
  ASSERT_OK(Open(GetParam().type, file));
  const Played played = PlayToEnd();
  EXPECT_THAT(played.pictures.size(), testing::AllOf(testing::Gt(5u), testing::Lt(20u)));
  EXPECT_GT(AllData(played.sound).size(), 250 * BytesPerMs);
}

TEST_P(InputNodes, KeepsItsPortRulesAndLeavesADeadAudioPortBehind) {
  ASSERT_OK(Open(GetParam().type, clip_.file()));
  Ref<ISourcePort> port;
  for (const Ref<IValueBag>& bag : {Ref<IValueBag>(), MakeBag(), MakeTypeBag("Video")}) {
    EXPECT_EQ(node_->GetSource(bag, port.Out()), Result::Failure);
  }
  ASSERT_OK(node_->GetSource(MakeTypeBag("audio"), port.Out()));
  EXPECT_EQ(port, audio_);
  EXPECT_EQ(input_->ConsumeFrame(test::MakeFrame("x")), Result::Failure);
  const auto sink = MakeRef<test::RecordingSink>();
  EXPECT_OK(video_->ConnectSink(sink));
  EXPECT_EQ(Succeeded(video_->ConnectSink(sink)), GetParam().type == "quicktime");

  EXPECT_EQ(input_->ConnectSource(allocator_), Result::Failure);
  ASSERT_OK(input_->DisconnectSource(allocator_));
  ASSERT_OK(input_->ConnectSource(allocator_));
  EXPECT_TRUE(test::WaitFor([this] { return PullFrom(video_) && PullFrom(audio_); }));

  ReleaseNode();
  EXPECT_FALSE(PullFrom(audio_));
}

INSTANTIATE_TEST_SUITE_P(
    , InputNodes,
    testing::Values(Kind{"QuickTime", "quicktime", "mov", {"-movflags", "faststart"}, 1},
                    Kind{"DirectShowOnAvi", "directshow", "avi", {"-c:v", "mpeg4", "-bf", "0"}},
                    Kind{"DirectShowOnMov", "directshow", "mov", {"-movflags", "faststart"}},
                    Kind{"Asf", "asf", "wmv", {"-c:v", "wmv2", "-bf", "0"}, 0, 10}),
    [](const auto& kind) { return kind.param.name; });

}  // namespace
}  // namespace nalto::ulmex
