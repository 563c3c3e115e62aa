/*
 * Feeds byte streams to the ADTS parser through a queue and checks each frame it cuts: bytes, byte
 * position, sample position and clock offset. Queue stamps a chunk with the position of its first
 * byte and the current info_, so putting a new bag there announces a change of stream. Drain pulls
 * the cuts out and leaves the information of the last one in published_.
 */
#include "ulmex/src/nodes/parsers/adts_parser_node.h"

#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto::ulmex {
namespace {

using test::FromHex;
using ::testing::ElementsAre;
using ::testing::FieldsAre;

// Frames of ten bytes.
const std::string At48000 = FromHex("FF F1 4C 80 01 5F FC 01 FF F1");
// The low two bits of the seventh byte hold the number of blocks less one: FF means four blocks of
// 1024 samples, FC means one.
const std::string FourBlocks = FromHex("FF F1 4C 80 01 5F FF 04 05 06");
const std::string At44100 = FromHex("FF F1 50 80 01 5F FC 07 08 09");
const std::string TooShort = FromHex("FF F1 4C 80 01 1F FC 00");

struct Cut {
  std::string data;
  uint64_t byte_position, sample_position, clock_offset;
};

class AdtsParser : public ::testing::Test {
 protected:
  AdtsParser() { parser_->ConnectSource(source_); }

  void Queue(const std::string& bytes, uint64_t position) {
    source_->frames.push_back(test::MakeFrame(bytes, position, info_));
  }

  // Pulls often enough to get past every dropped frame.
  std::vector<Cut> Drain() {
    std::vector<Cut> cuts;
    for (int pull = 0; pull < 8; ++pull) {
      Ref<IMediaFrame> frame;
      if (Failed(parser_->ProduceFrame(frame.Out()))) continue;
      published_ = StreamInfoOf(frame);
      Cut cut{DataOf(frame), TimestampOf(frame), 0, Lookup<uint64_t>(published_, u"clock_offset").value()};
      Query<IAdtsFrame>(frame)->GetSamplePosition(&cut.sample_position);
      cuts.push_back(cut);
    }
    return cuts;
  }

  const Ref<test::QueueSource> source_ = MakeRef<test::QueueSource>();
  const Ref<AdtsParserNode> parser_ = MakeRef<AdtsParserNode>();
  Ref<IValueBag> info_ = MakeBag();
  Ref<IValueBag> published_;
};

TEST_F(AdtsParser, CutsTheSameFramesWhereverTheInputStalls) {
  // The 52 bytes are four of junk, then frames at positions 104, 114, 122, 132 and 142. The short
  // frame and the one at 44100 are dropped and add no samples, so the last full frame starts at
  // 1024 + 4096 = 5120.
  const std::string stream = FromHex("12 FF 00 F1") + At48000 + TooShort + FourBlocks + At44100 + At48000;
  for (size_t split = 1; split < stream.size(); ++split) {
    parser_->Reset();
    Queue(stream.substr(0, split), 100);
    std::vector<Cut> cuts = Drain();
    Queue(stream.substr(split), 100 + split);
    // The empty frame comes out as an empty cut at the position reached, 100 + 52.
    Queue("", 100 + stream.size());
    for (const Cut& cut : Drain()) cuts.push_back(cut);

    EXPECT_THAT(cuts, ElementsAre(FieldsAre(At48000, 104, 0, 0), FieldsAre(FourBlocks, 122, 1024, 0),
                                  FieldsAre(At48000, 142, 5120, 0), FieldsAre("", 152, 6144, 0)))
        << "split at " << split;
  }
  EXPECT_EQ(Lookup<std::string>(published_, u"type"), "audio/adts");
  EXPECT_EQ(Lookup<uint32_t>(published_, u"sample_rate"), 48000);
}

TEST_F(AdtsParser, StartsAfreshWhenTheStreamInformationChanges) {
  Queue(At48000 + FourBlocks.substr(0, 9), 0);
  EXPECT_THAT(Drain(), ElementsAre(FieldsAre(At48000, 0, 0, 0)));

  // With only part of a frame in hand, this just sets the base.
  parser_->SetPosition(7000);
  // The new bag voids the nine leftover bytes and lets another sample rate in. The base of 7000
  // then becomes both sample position and clock offset.
  info_ = MakeBag();
  Queue(At44100, 500);
  EXPECT_THAT(Drain(), ElementsAre(FieldsAre(At44100, 500, 7000, 7000)));
  EXPECT_EQ(Lookup<uint32_t>(published_, u"sample_rate"), 44100);

  parser_->SetPosition(0);
  Queue(At44100, 510);
  // With the same stream information the count just goes on, 7000 + 1024, whatever position was
  // set.
  EXPECT_THAT(Drain(), ElementsAre(FieldsAre(At44100, 510, 8024, 7000)));
}

TEST_F(AdtsParser, LetsItsObserverRenumberTheFrameJustCut) {
  struct Realigner final : Implements<IAdtsParserObserver> {
    Result OnAdtsFrame(uint64_t sample_position, uint64_t byte_position) override {
      // This runs before the frame is handed out, so the second frame itself moves from 1024 to
      // 51'024 and the third follows 1024 later.
      if (byte_position == 10) parser->SetPosition(sample_position + 50'000);
      return Result::Ok;
    }
    AdtsParserNode* parser = nullptr;
  };
  const auto realigner = MakeRef<Realigner>();
  realigner->parser = parser_;
  parser_->SetObserver(realigner);
  Queue(At48000 + At48000 + At48000, 0);
  EXPECT_THAT(Drain(), ElementsAre(FieldsAre(At48000, 0, 0, 0), FieldsAre(At48000, 10, 51'024, 51'024),
                                   FieldsAre(At48000, 20, 52'048, 51'024)));
}

}  // namespace
}  // namespace nalto::ulmex
