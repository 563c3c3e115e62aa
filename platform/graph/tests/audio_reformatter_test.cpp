/*
 * Runs an audio-reformatter node between a queue of hand-made frames and a recording sink, and
 * compares the bytes, timestamps and stream info that come out. Build wires up a new node, Feed
 * queues input, and Drain pulls until nothing comes, so a test can let the input run dry between
 * feeds.
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/graph/node_controls.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using testing::ElementsAre;

template <class Sample>
std::string Bytes(const std::vector<Sample>& samples) {
  return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(Sample)};
}

// The same kind of bag serves as the node's parameters and as the stream info of a frame.
Ref<IValueBag> Format(uint32_t rate, uint32_t channels, std::string_view format = "int16",
                      uint32_t samples = 0) {
  return MakeBag(
      {{u"sample_rate", rate}, {u"channels", channels}, {u"sample_format", format}, {u"samples", samples}});
}

// A whole number of cycles fits into a second, so the tone is at phase 0 at each full second,
// whatever the rate. That lets inputs of different rates join without a jump.
double Tone(size_t sample, uint32_t rate) {
  return 10000 * std::sin(2 * std::numbers::pi * 440 * sample / rate);
}

class AudioReformatter : public test::RuntimeTest {
 protected:
  AudioReformatter() : RuntimeTest({"graph"}) {}

  // Each call starts with a new node, so cases in a loop share no leftover samples.
  void Build(IValueBag* parameters) {
    node_ = CreateInstance<IMediaNode>(NodeContractId("audio-reformatter"));
    ASSERT_OK(node_->AddedToGraph(nullptr, parameters));
    Query<ISinkPort>(node_)->ConnectSource(input_);
    output_->ConnectSource(Query<ISourcePort>(node_));
  }

  void Feed(std::string data, uint64_t timestamp, IValueBag* info) {
    input_->frames.push_back(test::MakeFrame(std::move(data), timestamp, info));
  }

  // Each frame that there is now, as "timestamp:bytes".
  std::vector<std::string> Drain() {
    std::vector<std::string> frames;
    while (const auto frame = output_->Pull()) {
      frames.push_back(std::to_string(TimestampOf(frame)) + ':' + DataOf(frame));
    }
    return frames;
  }

  const Ref<test::QueueSource> input_ = MakeRef<test::QueueSource>();
  const Ref<test::RecordingSink> output_ = MakeRef<test::RecordingSink>();
  Ref<IMediaNode> node_;
};

TEST_F(AudioReformatter, RecutsFramesWithoutLosingASampleWhenTheInputRunsDry) {
  const auto mono = Format(8000, 1);
  Build(Format(8000, 1, "int16", 3));
  Feed("aabb", 100, mono);
  // A sample is two bytes here, so these are two samples, one short of a frame of three.
  EXPECT_THAT(Drain(), ElementsAre());
  Feed("ccddeeffgg", 102, mono);
  // The last sample, "gg", belongs at 106 and stays in the node.
  EXPECT_THAT(Drain(), ElementsAre("100:aabbcc", "103:ddeeff"));

  // A frame that straddles a gap is stamped by its first sample.
  Feed("hhiijjkkll", 500, Format(8000, 1));
  // "jj" is the third sample of the frame at 500, hence 502. The format comes in a new bag with
  // equal contents, and "gg" still joins what follows it.
  EXPECT_THAT(Drain(), ElementsAre("106:gghhii", "502:jjkkll"));
}

TEST_F(AudioReformatter, TakesFromTheInputWhatTheParametersLeaveOpen) {
  // No bag at all has to act like a bag of zeros and an unknown format name.
  for (const Ref<IValueBag>& parameters : {Ref<IValueBag>(), Format(0, 0, "unheard of")}) {
    Build(parameters);
    Feed("aabbccdd", 7, Format(22050, 2));
    const auto frame = output_->Pull();
    ASSERT_TRUE(frame);
    EXPECT_EQ(DataOf(frame), "aabbccdd");
    EXPECT_EQ(Lookup<std::string>(StreamInfoOf(frame), u"type"), "audio/pcm");
    EXPECT_EQ(Lookup<uint32_t>(StreamInfoOf(frame), u"sample_rate"), 22050);
    EXPECT_EQ(Lookup<uint32_t>(StreamInfoOf(frame), u"channels"), 2);
  }
}

TEST_F(AudioReformatter, ConvertsFormatsAndChannels) {
  // Half of 32768 is 0.5 at a full scale of 1, and an int32 holds the int16 value 16 bits higher.
  // 1e6 is out of range and clips to 32767. Mono to stereo multiplies by the square root of one
  // half, so 1000 becomes 707; stereo to mono averages 1000 and 3000.
  const struct {
    Ref<IValueBag> from, to;
    std::string input, output;
  } cases[] = {
      {Format(8000, 1), Format(8000, 1, "float32_1"), Bytes<int16_t>({-16384}), Bytes<float>({-0.5})},
      {Format(8000, 1), Format(8000, 1, "float32_32768"), Bytes<int16_t>({123}), Bytes<float>({123})},
      {Format(8000, 1), Format(8000, 1, "int32"), Bytes<int16_t>({3}), Bytes<int32_t>({3 << 16})},
      {Format(8000, 1, "float32_32768"), Format(8000, 1), Bytes<float>({-7, 1e6}),
       Bytes<int16_t>({-7, 32767})},
      {Format(8000, 1), Format(8000, 2), Bytes<int16_t>({1000}), Bytes<int16_t>({707, 707})},  // Equal power.
      {Format(8000, 2), Format(8000, 1), Bytes<int16_t>({1000, 3000}), Bytes<int16_t>({2000})}};
  for (const auto& each : cases) {
    Build(each.to);
    Feed(each.input, 0, each.from);
    EXPECT_THAT(Drain(), ElementsAre("0:" + each.output));
  }
}

TEST_F(AudioReformatter, ResamplesAToneWithoutASeamAcrossDrySpellsAndAChangeOfRate) {
  Build(Format(48000, 1, "int16", 512));
  constexpr uint64_t Second = 48000;
  // Counts output samples: 88200 at 44100 Hz is two seconds, which is 96000 at 48000 Hz.
  uint64_t position = 2 * Second;
  double worst_error = 0;
  // The input starts two seconds in, and its timestamps count on through the change, as a decoder's do.
  uint64_t timestamp = 2 * 44100;
  for (const uint32_t rate : {44100, 32000}) {
    const auto info = Format(rate, 1);
    for (size_t first = 0; first < rate; first += 100, timestamp += 100) {
      std::vector<int16_t> samples;
      for (size_t each = first; each < first + 100; ++each) samples.push_back(std::lround(Tone(each, rate)));
      Feed(Bytes(samples), timestamp, info);

      while (const auto frame = output_->Pull()) {
        // The stamps must run on through the change of rate. The first frame at 32000 Hz is
        // stamped 132300, which would scale to 198450, while the output has only come to about
        // 144000.
        ASSERT_EQ(TimestampOf(frame), position);
        samples.resize(512);
        // The size is checked first because the copy below trusts it to fit the 512 samples.
        ASSERT_EQ(DataOf(frame).size(), Bytes(samples).size());
        std::memcpy(samples.data(), DataOf(frame).data(), DataOf(frame).size());
        for (const int16_t sample : samples) {
          // A resampler has to guess at what lies beyond the ends of its input.
          const bool near_an_end = (position + 32) % Second < 64;
          // The excluded stretch is 32 samples on either side of each full second, where the input
          // starts, changes its rate or ends.
          if (!near_an_end) worst_error = std::max(worst_error, std::abs(sample - Tone(position, Second)));
          ++position;
        }
      }
    }
  }
  EXPECT_LT(worst_error, 10);
  // The input ends at 192000. An unfinished frame of 512 and some samples held back by the
  // resampler may still be inside.
  EXPECT_GT(position, 4 * Second - 512 - 32);
}

TEST_F(AudioReformatter, SkipsFramesOfNoUsableFormat) {
  Build(Format(8000, 1));
  // The last two are a rate below the minimum of 1000 and more channels than the maximum of 32.
  for (const Ref<IValueBag>& info : {Ref<IValueBag>(), Format(0, 1), Format(1, 1), Format(8000, 1000)}) {
    Feed("xx", 0, info);
    EXPECT_FALSE(output_->Pull());
  }
  Feed("aa", 0, Format(8000, 1));
  EXPECT_THAT(Drain(), ElementsAre("0:aa"));
}

TEST_F(AudioReformatter, AResetFromInsideThePullDropsTheOldStream) {
  struct ResettingSource final : Implements<OutputPort> {
    Result ProduceFrame(IMediaFrame** frame) override {
      // The reset arrives while the node is still waiting for this frame.
      control->Reset();
      return test::MakeFrame("yyzz", 1, Format(8000, 1)).CopyTo(frame);
    }
    // Not owned; node_ keeps the object alive.
    IAudioReformatterControl* control = nullptr;
  };
  Build(Format(8000, 1, "int16", 2));
  Feed("xx", 0, Format(8000, 1));
  // One sample of the two that a frame needs, so it stays in the node.
  EXPECT_FALSE(output_->Pull());

  const auto resetting = MakeRef<ResettingSource>();
  resetting->control = Query<IAudioReformatterControl>(node_);
  Query<ISinkPort>(node_)->ConnectSource(resetting);
  EXPECT_FALSE(output_->Pull());

  Query<ISinkPort>(node_)->ConnectSource(input_);
  Feed("aabb", 2, Format(8000, 1));
  // Neither "xx" nor "yyzz" is left, and the stamps start afresh at 2.
  EXPECT_THAT(Drain(), ElementsAre("2:aabb"));
}

}  // namespace
}  // namespace nalto
