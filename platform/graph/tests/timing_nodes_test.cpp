// The nodes that move, restamp and time the frames of a stored programme.
#include "platform/graph/node_controls.h"
#include "platform/graph/tests/node_test.h"

namespace nalto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using Burster = NodeTest;
using TimestampScaler = NodeTest;
using StreamTap = NodeTest;

TEST_F(Burster, MovesEverythingThatItsInputHasWhileItHasASink) {
  Create("burster");
  const auto control = Query<IBursterControl>(node_);
  Queue({1, 2, 3});
  EXPECT_OK(control->Burst());
  EXPECT_THAT(TakePushed(), ElementsAre(1, 2, 3));

  Queue({4, 5});
  // The last link is the one from the node to sink_, because Create makes it last.
  sink_->on_frame = [&] { links_.back().first->DisconnectSink(sink_); };
  EXPECT_EQ(control->Burst(), Result::Failure);
  // Frame 4 went out before the sink left. Burst then fails without taking 5 from the queue, so no
  // frame is lost.
  EXPECT_EQ(source_->frames.size(), 1);
}

TEST_F(TimestampScaler, NeitherWrapsNorDividesByZero) {
  // The first case is 1000 - 100. The second is 21 - 100 and stops at 0. In the third the product
  // outgrows 64 bits, yet the result, a quarter of 2^62, fits. The fourth stops at the top. The
  // last two have a denominator of 0, where 0 stays 0 and 1 goes to the far end.
  const struct {
    uint64_t timestamp;
    uint32_t numerator, denominator;
    int64_t offset;
    uint64_t scaled;
  } cases[] = {
      {48'000, 1000, 48'000, -100, 900},
      {1024, 1000, 48'000, -100, 0},
      {1ull << 62, 1000, 4000, 0, 1ull << 60},
      {UINT64_MAX, 2, 1, INT64_MAX, UINT64_MAX},
      {0, 1000, 0, 0, 0},
      {1, 1000, 0, 0, UINT64_MAX},
  };
  for (const auto& [timestamp, numerator, denominator, offset, scaled] : cases) {
    Create("timestamp-scaler",
           MakeBag({{u"numerator", numerator}, {u"denominator", denominator}, {u"offset", offset}}));
    Queue({timestamp});
    EXPECT_EQ(TimestampOf(sink_->Pull()), scaled) << timestamp << " * " << numerator << " / " << denominator;
  }
}

TEST_F(StreamTap, PushesOutWhatIsPulledThroughIt) {
  Create("stream-tap", nullptr, nullptr, MakeBag({{u"type", "tap"}}));
  const auto master = MakeRef<test::RecordingSink>();
  Link(node_, MakeBag({{u"type", "master"}}), master, nullptr);
  Queue({7});
  // The tap gives nothing when pulled, and the pull does not use up the queued frame.
  EXPECT_FALSE(sink_->Pull());
  EXPECT_EQ(TimestampOf(master->Pull()), 7);
  // With the input empty nothing is pushed to the tap either, so 7 is its only frame.
  EXPECT_FALSE(master->Pull());
  EXPECT_THAT(TakePushed(), ElementsAre(7));
}

class StreamSyncer : public NodeTest {
 protected:
  StreamSyncer() {
    Create("stream-syncer", nullptr, MakeBag({{u"name", "input"}}));
    Link(clock_, nullptr, node_, MakeBag({{u"name", "clock"}}));
  }

  // The push runs the node's tick before it returns, so the frames of that tick are already
  // recorded.
  std::vector<uint64_t> Tick(uint64_t time) {
    clock_->Push(test::MakeFrame("", time));
    return TakePushed();
  }

  Ref<IStreamSyncerControl> control() const { return Query<IStreamSyncerControl>(node_); }

  const Ref<test::QueueSource> clock_ = MakeRef<test::QueueSource>();
};

TEST_F(StreamSyncer, PushesEachFrameWhenItIsDueAndPullsNoSooner) {
  Queue({0, 40, 80, 120, 160, 200});
  EXPECT_THAT(Tick(0), ElementsAre(0));
  EXPECT_THAT(Tick(39), IsEmpty());
  EXPECT_THAT(Tick(40), ElementsAre(40));
  // The first tick also pulled 40, as no gap was known yet. Once 40 is out the gap is 40, so
  // nothing is pulled before 80 and four frames remain.
  EXPECT_EQ(source_->frames.size(), 4);
  EXPECT_THAT(Tick(130), ElementsAre(80, 120));
  control()->SetLead(30);
  // 160 is exactly 30 ahead of 130, and the lead includes its own end.
  EXPECT_THAT(Tick(130), ElementsAre(160));

  uint32_t position = 0;
  control()->GetPosition(&position);
  EXPECT_EQ(position, 130);
}

TEST_F(StreamSyncer, ForgetsItsFrameOnResetAndEndsATickThatIsOvertaken) {
  Queue({500, 0, 40, 80});
  // 500 is pulled and held back, so the reset that follows has a frame to forget.
  EXPECT_THAT(Tick(0), IsEmpty());
  control()->Reset();
  sink_->on_frame = [&] {
    control()->Reset();
    control()->SetPosition(9000);
  };
  // At position 9000 frame 40 would be due as well, but the reset inside the push ends the tick.
  EXPECT_THAT(Tick(100), ElementsAre(0));
  sink_->on_frame = [&] { Unlink(); };
  // Removal from the graph resets the node too, so 80 is not pushed.
  EXPECT_THAT(Tick(100), ElementsAre(40));
}

class TimestampTrigger : public NodeTest {
 protected:
  using Calls = std::vector<std::pair<uint64_t, std::string>>;

  struct Observer final : Implements<ITriggerObserver> {
    Result OnTrigger(uint64_t time, std::string_view name, nsISupports*) override {
      calls.emplace_back(time, name);
      if (on_call) on_call();
      return Result::Ok;
    }
    Calls calls;
    std::function<void()> on_call;
  };

  TimestampTrigger() {
    Create("timestamp-trigger");
    std::string id;
    // Added out of order, to show that the node tells them by time.
    for (const auto& [time, name] : Calls{{90, "c"}, {0, "a"}, {50, "b"}}) {
      Query<ITimestampTriggerControl>(node_)->AddTrigger(observer_, time, name, nullptr, 0, id);
    }
  }

  Calls Pass(uint64_t timestamp) {
    Queue({timestamp});
    EXPECT_TRUE(sink_->Pull());
    return std::exchange(observer_->calls, {});
  }

  const Ref<Observer> observer_ = MakeRef<Observer>();
};

TEST_F(TimestampTrigger, TellsOnceOfEachPassingOfATime) {
  EXPECT_THAT(Pass(0), ElementsAre(Pair(0, "a")));
  // The same timestamp again passes nothing new.
  EXPECT_THAT(Pass(0), IsEmpty());
  EXPECT_THAT(Pass(49), IsEmpty());
  // The jump from 49 to 100 passes both times, and they are told in order.
  EXPECT_THAT(Pass(100), ElementsAre(Pair(50, "b"), Pair(90, "c")));
  // Going back tells the time that is met exactly, and puts 90 ahead again for the next pass.
  EXPECT_THAT(Pass(50), ElementsAre(Pair(50, "b")));
  EXPECT_THAT(Pass(90), ElementsAre(Pair(90, "c")));
}

TEST_F(TimestampTrigger, TellsNoMoreOnceAnObserverHasRemovedIt) {
  observer_->on_call = [&] { Unlink(); };
  // All three times are due at 100, but removal clears the queue after the first. The pull must
  // still deliver its frame, as Pass expects.
  EXPECT_THAT(Pass(100), ElementsAre(Pair(0, "a")));
}

}  // namespace
}  // namespace nalto
