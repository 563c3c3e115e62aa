#include "ulmex/src/nodes/decoders/aac_decoder_node.h"

#include <cmath>
#include <cstring>

#include "ulmex/tests/decoders/decoder_fixture.h"

namespace nalto::ulmex {
namespace {

using test::Clip;

std::string FloatsToInt16(const std::string& floats, float full_scale) {
  std::string samples;
  for (size_t offset = 0; offset < floats.size(); offset += sizeof(float)) {
    float value = 0;
    std::memcpy(&value, &floats[offset], sizeof value);
    const auto sample = static_cast<int16_t>(std::lround(value / full_scale * 32768));
    samples.append(reinterpret_cast<const char*>(&sample), sizeof sample);
  }
  return samples;
}

class AacDecoderNodeTest : public DecoderFixture<AacDecoderNode> {
 protected:
  const std::string he_aac_ = test::ReadFile(test::SourceFile("platform/testing/data/tones-he-aac-v2.aac"));
};

TEST_F(AacDecoderNodeTest, GivesTheSampleFormatThatItWasAskedFor) {
  const Clip clip({.seconds = 0.2});
  const std::string stream = clip.AudioStream();
  const std::string reference = clip.Samples();
  const auto asking = [](std::string_view name) { return MakeBag({{u"output_format", name}}); };
  const struct {
    Ref<IValueBag> parameters;
    std::optional<std::string> name;
    float full_scale = 0;  // Of floats.
  } cases[] = {{nullptr, "int16"},
               {asking("int16"), "int16"},
               {asking("float32_1"), "float32_1", 1},
               {asking("float32_32768"), "float32_32768", 32768},
               {asking("int32"), std::nullopt},
               {MakeBag(), std::nullopt}};
  for (const auto& [parameters, name, full_scale] : cases) {
    Start(parameters);
    Feed(stream.substr(0, 1000));
    Feed("");
    Feed(stream.substr(1000));
    std::string samples;
    for (IMediaFrame* frame : PullAll()) {
      EXPECT_EQ(Lookup<std::string>(StreamInfoOf(frame), u"sample_format"), name);
      samples += full_scale == 0 ? DataOf(frame) : FloatsToInt16(DataOf(frame), full_scale);
    }
    EXPECT_EQ(samples.size(), reference.size());
    EXPECT_LE(test::WorstSampleError(samples, reference), 1) << name.value_or("unnamed");
  }
}

TEST_F(AacDecoderNodeTest, CountsFromTheClockOffsetOfEachNewInputAtTheOutputsRate) {
  const auto describing = [](uint64_t offset, uint32_t rate) {
    return MakeBag({{u"clock_offset", offset}, {u"sample_rate", rate}});
  };
  const struct {
    Ref<IValueBag> info;
    uint64_t first;
  } inputs[] = {{MakeBag({{u"clock_offset", 5u}}), 0},
                {describing(1024, 96000), 0},
                {describing(1024, 24000), 2048},
                {MakeBag({{u"clock_offset", 3000u}}), 6000},
                {nullptr, 6000}};
  for (const auto& [info, first] : inputs) {
    // The cut frame at the end must not spill into the next input.
    Feed(he_aac_.substr(0, 1000), info);
    const auto frames = PullAll();
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(TimestampOf(frames[0]), first);
    EXPECT_EQ(TimestampOf(frames[1]), first + 2048);
  }

  Feed(he_aac_);
  Pull();
  node_->Reset();
  EXPECT_FALSE(Pull());
  Feed(he_aac_, describing(7, 24000));
  EXPECT_EQ(TimestampOf(Pull()), 14);
  EXPECT_THAT(around_->events, testing::IsEmpty());
}

TEST_F(AacDecoderNodeTest, DescribesAChangeOfFormatWithoutAJumpInTime) {
  Feed(he_aac_ + Clip({.seconds = 0.2, .sample_rate = 44100}).AudioStream());
  const auto frames = PullAll();
  ASSERT_GT(frames.size(), 52);
  const auto describe = [&](size_t index) {
    const Ref<IValueBag> info = StreamInfoOf(frames[index]);
    return std::tuple(Lookup<std::string>(info, u"type"), Lookup<uint32_t>(info, u"sample_rate"),
                      Lookup<uint32_t>(info, u"samples"), Lookup<uint32_t>(info, u"channels"),
                      TimestampOf(frames[index]));
  };
  EXPECT_EQ(StreamInfoOf(frames[0]), StreamInfoOf(frames[50]));
  EXPECT_THAT(describe(50), testing::FieldsAre("audio/pcm", 48000, 2048, 2, 50 * 2048));
  EXPECT_THAT(describe(52), testing::FieldsAre("audio/pcm", 44100, 1024, 2, 51 * 2048 + 1024));
}

TEST_F(AacDecoderNodeTest, MayBeResetRemovedOrReleasedFromInsideAnyCallThatItMakes) {
  ExpectInterruptedPullsToGiveNothing(he_aac_);
  ExpectGarbageToGiveOneEvent("aacplus_error", 0x1107);
}

}  // namespace
}  // namespace nalto::ulmex
