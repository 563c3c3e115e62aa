#include "ulmex/src/nodes/decoders/h264_decoder_node.h"

#include "ulmex/src/nodes/frames/rgb32_picture_frame.h"
#include "ulmex/tests/decoders/decoder_fixture.h"

namespace nalto::ulmex {
namespace {

using namespace std::string_literals;
using test::Clip;
using testing::ElementsAre;

const std::string StartCode = "\0\0\1"s;
const std::string EndOfStream = StartCode + "\x0B";

class Allocator final : public Implements<BasicOutputPort<IAllocatingSource>> {
 public:
  Result AllocateFrame(uint32_t, uint32_t width, uint32_t height, IMediaFrame** frame) override {
    if (on_allocate) on_allocate();
    return MakeRef<Rgb32PictureFrame>(width, height).CopyTo(frame);
  }

  std::function<void()> on_allocate;
};

class MultiUnitFrame final : public ByteFrame<IMultiUnitFrame> {
 public:
  MultiUnitFrame(std::string_view stream, uint64_t timestamp, IValueBag* info)
      : ByteFrame({}, timestamp, info) {
    for (size_t start = stream.find(StartCode); start != std::string::npos;) {
      const size_t body = start + StartCode.size();
      start = stream.find(StartCode, body);
      units_.push_back(test::MakeFrame(std::string(stream.substr(body, start - body))));
    }
  }

  Result GetUnitCount(uint32_t* count) override { return Answer(count, units_.size()); }
  Result GetUnit(uint32_t index, IMediaFrame** unit) override { return units_.at(index).CopyTo(unit); }

 private:
  std::vector<Ref<IMediaFrame>> units_;
};

template <class Read>
auto Each(const std::vector<Ref<IMediaFrame>>& frames, Read read) {
  std::vector<decltype(read(nullptr))> values;
  values.reserve(frames.size());
  for (IMediaFrame* frame : frames) values.push_back(read(frame));
  return values;
}

class H264DecoderNodeTest : public DecoderFixture<H264DecoderNode> {
 protected:
  const Clip clip_{{.seconds = 0.2}};
  const std::string stream_ = clip_.VideoStream() + EndOfStream;
  const Ref<Allocator> allocator_ = MakeRef<Allocator>();
};

TEST_F(H264DecoderNodeTest, PaintsNumberedPicturesIntoLentFramesAndGoesOnAfterItsInputRanDry) {
  ASSERT_OK(node_->ConnectSource(allocator_));
  Feed(stream_.substr(0, 100));
  Feed("");
  Feed(stream_.substr(100));
  EXPECT_FALSE(Pull());

  const auto frames = PullAll();
  EXPECT_THAT(Each(frames, TimestampOf), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_GE(test::WorstPsnr(Each(frames, DataOf), clip_.Pictures()), 45);
  EXPECT_THAT(around_->events, testing::IsEmpty());

  uint32_t width = 0, height = 0;
  const auto control = Query<IH264DecoderControl>(node_);
  control->GetWidth(&width);
  control->GetHeight(&height);
  EXPECT_EQ(std::pair(width, height), std::pair(64u, 48u));
}

TEST_F(H264DecoderNodeTest, KeepsOneSourceAndOneAllocatorAndGivesEmptyFramesWithoutThatOne) {
  ASSERT_OK(node_->ConnectSource(allocator_));
  EXPECT_EQ(node_->ConnectSource(MakeRef<Allocator>()), Result::Failure);
  EXPECT_EQ(node_->ConnectSource(MakeRef<Surroundings>()), Result::Failure);

  node_->DisconnectSource(MakeRef<Allocator>());
  Feed(stream_);
  const auto frames = PullAll();
  EXPECT_THAT(Each(frames, TimestampOf), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(Each(frames, DataOf), testing::Each(""));

  node_->DisconnectSource(MakeRef<Surroundings>());
  Feed(stream_);
  EXPECT_FALSE(Pull());
}

TEST_F(H264DecoderNodeTest, StartsNewStreamInformationWhenThePixelAspectChanges) {
  Feed(Clip({.seconds = 0.08, .ffmpeg_options = {"-vf", "setsar=16/11"}}).VideoStream());
  Feed(Clip({.seconds = 0.08, .ffmpeg_options = {"-vf", "setsar=0"}}).VideoStream() + EndOfStream);
  const auto infos = Each(PullAll(), StreamInfoOf);
  ASSERT_THAT(infos, ElementsAre(infos[0], infos[0], infos[2], infos[2]));
  EXPECT_EQ(Lookup<std::string>(infos[0], u"type"), "video");
  EXPECT_EQ(Lookup<uint32_t>(infos[0], u"aspectwidth"), 16);
  EXPECT_EQ(Lookup<uint32_t>(infos[0], u"aspectheight"), 11);
  EXPECT_FALSE(Lookup<uint32_t>(infos[2], u"aspectwidth") || Lookup<uint32_t>(infos[2], u"aspectheight"));
}

TEST_F(H264DecoderNodeTest, RenumbersAtABreakInItsInputButNotAtAReset) {
  node_->SetNextPictureNumber(10);
  const Ref<IValueBag> info = MakeBag();
  Feed(stream_, info);
  EXPECT_EQ(TimestampOf(Pull()), 10);

  node_->Reset();
  node_->SetNextPictureNumber(70);
  EXPECT_FALSE(Pull());
  Feed(stream_.substr(0, stream_.size() - EndOfStream.size()), info);
  const auto before = PullAll();
  EXPECT_THAT(Each(before, TimestampOf), ElementsAre(11, 12));

  // The three pictures that are still in the decoder belong to the time before the break.
  Feed(stream_, MakeBag());
  const auto after = PullAll();
  ASSERT_THAT(Each(after, TimestampOf), ElementsAre(70, 71, 72, 73, 74));
  EXPECT_NE(StreamInfoOf(after[0]), StreamInfoOf(before[0]));
}

TEST_F(H264DecoderNodeTest, TakesUnitsWithoutStartCodesAndNumbersFromTheirFramesTimestamp) {
  ASSERT_OK(node_->ConnectSource(allocator_));
  const Ref<IValueBag> info = MakeBag();
  around_->frames = {MakeRef<MultiUnitFrame>("", 30, info), MakeRef<MultiUnitFrame>(stream_, 99, info)};
  EXPECT_FALSE(Pull());

  const auto frames = PullAll();
  EXPECT_THAT(Each(frames, TimestampOf), ElementsAre(30, 31, 32, 33, 34));
  EXPECT_GE(test::WorstPsnr(Each(frames, DataOf), clip_.Pictures()), 45);
}

TEST_F(H264DecoderNodeTest, MayBeResetRemovedOrReleasedFromInsideAnyCallThatItMakes) {
  ExpectInterruptedPullsToGiveNothing(stream_);
  ExpectGarbageToGiveOneEvent("coreavc_error", -5);
  for (const auto& interruption : Interruptions()) {
    Start();
    Feed(stream_);
    node_->ConnectSource(allocator_);
    allocator_->on_allocate = interruption;
    EXPECT_FALSE(Pull());
  }
}

}  // namespace
}  // namespace nalto::ulmex
