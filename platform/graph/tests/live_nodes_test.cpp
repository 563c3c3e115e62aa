// The nodes that carry the video of a live channel.
#include "platform/graph/node_controls.h"
#include "platform/graph/tests/node_test.h"

namespace nalto {
namespace {

using test::MakeFrame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Buffer = NodeTest;
using Pump = NodeTest;
using Splitter = NodeTest;

TEST_F(Buffer, KeepsFramesInOrderAndMakesRoomByDroppingTheOldest) {
  Create("buffer", MakeBag({{u"lift_count", 2u}, {u"max_size", 4u}}));
  // Pushes the frames into the buffer, pulls it empty through the sink, and returns the timestamps
  // that arrived.
  const auto pass = [&](std::initializer_list<uint64_t> timestamps) {
    for (const uint64_t timestamp : timestamps) EXPECT_OK(source_->Push(MakeFrame("", timestamp)));
    while (const Ref<IMediaFrame> frame = sink_->Pull()) sink_->ConsumeFrame(frame);
    return TakePushed();
  };
  EXPECT_THAT(pass({1}), ElementsAre(1));
  EXPECT_THAT(pass({1, 2, 3, 4}), ElementsAre(1, 2, 3, 4));
  // The fifth frame finds the buffer full at 4. Two frames, the lift_count, make way for it: 1 and
  // 2.
  EXPECT_THAT(pass({1, 2, 3, 4, 5}), ElementsAre(3, 4, 5));

  source_->Push(MakeFrame(""));
  EXPECT_OK(Query<IBufferControl>(node_)->Reset());
  EXPECT_THAT(pass({}), IsEmpty());
}

TEST_F(Splitter, GivesEachFrameToEverySinkThatIsStillConnected) {
  Create("splitter");
  const auto second = MakeRef<test::RecordingSink>();
  Link(node_, nullptr, second, nullptr);
  source_->Push(MakeFrame("", 1));
  EXPECT_EQ(second->frames, sink_->frames);

  // Create linked sink_ first, so it hears of the frame first. Its callback cuts the second sink
  // off before its turn, which leaves that one with frame 1 only.
  sink_->on_frame = [&] { Unlink(); };
  source_->Push(MakeFrame("", 2));
  EXPECT_THAT(TakePushed(), ElementsAre(1, 2));
  EXPECT_EQ(second->frames.size(), 1);
}

TEST_F(Pump, PushesWhatItsInputHasAtEachTickUntilItIsRemoved) {
  Create("pump", nullptr, MakeBag({{u"name", "input"}}));
  const auto clock = MakeRef<test::QueueSource>();
  Link(clock, nullptr, node_, MakeBag({{u"name", "clock"}}));
  Queue({1, 2});
  // Queued input alone moves nothing; it takes a frame on the clock.
  EXPECT_THAT(TakePushed(), IsEmpty());
  clock->Push(MakeFrame(""));
  EXPECT_THAT(TakePushed(), ElementsAre(1, 2));

  Queue({3, 4});
  // Unlinking inside the first push leaves the pump's loop nothing more to pull, so 4 never
  // arrives.
  sink_->on_frame = [&] { Unlink(); };
  clock->Push(MakeFrame(""));
  EXPECT_THAT(TakePushed(), ElementsAre(3));
}

}  // namespace
}  // namespace nalto
