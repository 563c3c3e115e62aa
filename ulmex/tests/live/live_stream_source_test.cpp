/*
 * Drives LiveStreamSourceNode with a scripted feed and records what it pushes to a sink and tells
 * its observer. The node reads the stream in blocks, starts at an "afri" boundary, decodes the
 * escapes and pushes the result. Without Install there is no delivery service to open, and bytes
 * move only when a test calls Send or Break. The fixture keeps one node for the whole test, so
 * reopening after a failure is covered too.
 */
#include "platform/testing/runtime_test.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/nodes/sources/live_stream_source_node.h"
#include "ulmex/tests/live/scripted_feed.h"

namespace nalto::ulmex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Appends each event to one string without separators, so a repeated or misplaced event changes
// the result: two closings read "closed 2closed 7".
struct Observer final : Implements<ILiveSourceObserver> {
  Result OnClosed(uint32_t status) override {
    return Answer(&heard, heard + "closed " + std::to_string(status));
  }
  Result OnStreamReset() override { return Answer(&heard, heard + "reset"); }

  std::string heard;
};

class LiveStreamSource : public test::RuntimeTest {
 protected:
  LiveStreamSource() {
    source_->SetObserver(observer_);
    EXPECT_OK(link_.Connect(source_, nullptr, sink_, nullptr));
  }
  // Runs before the members are destroyed, so the source can still let go of its feed and
  // observer.
  ~LiveStreamSource() override { source_->RemovedFromGraph(); }

  uint32_t Open(uint32_t block_size = 4) {
    source_->AddedToGraph(nullptr, MakeBag({{u"block_size", block_size}}));
    // A value that no test expects, so that an Open which leaves the status unset is noticed.
    uint32_t status = 99;
    EXPECT_OK(source_->Open(1, &status));
    return status;
  }

  // Empties the sink, so each call returns just what came since the last one.
  std::vector<std::string> Pushed() {
    std::vector<std::string> pieces;
    for (const auto& frame : std::exchange(sink_->frames, {})) pieces.push_back(DataOf(frame));
    return pieces;
  }

  const Ref<test::ScriptedFeed> feed_ = MakeRef<test::ScriptedFeed>();
  const Ref<Observer> observer_ = MakeRef<Observer>();
  const Ref<LiveStreamSourceNode> source_ = MakeRef<LiveStreamSourceNode>();
  const Ref<test::RecordingSink> sink_ = MakeRef<test::RecordingSink>();
  PortConnection link_;
};

TEST_F(LiveStreamSource, SaysWhyItCannotOpen) {
  EXPECT_EQ(Open(), 28u);
  feed_->Install();
  feed_->refuses = true;
  EXPECT_EQ(Open(), MossbeakNotFound);
  feed_->refuses = false;
  EXPECT_EQ(Open(), 0u);
  // Opening a source that is open fails but must not disturb the stream in progress.
  EXPECT_EQ(Open(), 2u);
  EXPECT_TRUE(source_->is_open());
  EXPECT_EQ(observer_->heard, "");
}

TEST_F(LiveStreamSource, PushesDecodedBlocksFromABoundaryOnAndFindsTheNextAfterAReset) {
  feed_->Install();
  Open();
  feed_->Send("junkafri123456af");
  // What precedes the boundary is skipped. The final "af" is held back, as it may be the start of
  // an escape.
  EXPECT_THAT(Pushed(), ElementsAre("1234", "56"));
  feed_->Send("ro78af", MossbeakStreamReset);
  // The "af" in hand and "ro" make the escape for a literal "afr", so "afr78" comes out, cut into
  // blocks of 4.
  EXPECT_THAT(Pushed(), ElementsAre("afr7", "8"));
  EXPECT_EQ(observer_->heard, "reset");
  // The reset discarded the second "af". Otherwise it would join with "ri" to a false boundary and
  // "-old-part." would be pushed.
  feed_->Send("ri-old-part.afrinew");
  EXPECT_THAT(Pushed(), ElementsAre("new"));
}

TEST_F(LiveStreamSource, TakesABlockSizeOfZeroAsMissing) {
  feed_->Install();
  Open(0);
  feed_->Send("afri" + std::string(8188, 'x'));
  // Reads go by 4096 bytes, so the first block loses 4 to the marker: 4092 + 4096 = 8188.
  EXPECT_THAT(Pushed(), ElementsAre(testing::SizeIs(4092), testing::SizeIs(4096)));
}

TEST_F(LiveStreamSource, ClosesOnceAndReadsNoFurtherAfterAFault) {
  feed_->Install();
  // A block of 12 ends exactly behind the bad escape, so "rest" remains unread if the source stops
  // at once. The "12" decoded before the fault is still pushed.
  Open(12);
  test::StandardErrorOf([&] { feed_->Send("afri12afrx34rest"); });
  EXPECT_THAT(Pushed(), ElementsAre("12"));
  EXPECT_EQ(feed_->unread, "rest");

  Open();
  feed_->Break(7);
  EXPECT_EQ(source_->status(), 7u);

  Open();
  feed_->read_result = Result::Failure;
  feed_->Send("afri1234");
  // The failed read has closed the source already, so this adds no second "closed 2".
  source_->Close();
  EXPECT_THAT(Pushed(), IsEmpty());
  EXPECT_EQ(observer_->heard, "closed 2closed 7closed 2");
  EXPECT_FALSE(feed_->is_open() || feed_->is_watched());
}

TEST_F(LiveStreamSource, ClosesWhenABlockIsMoreThanItCanHold) {
  feed_->Install();
  Open(LiveBufferMaxSize);
  // Without a boundary there is nothing to push, and the source must close rather than outgrow its
  // buffer.
  test::StandardErrorOf([&] { feed_->Send(std::string(LiveBufferMaxSize, 'x')); });
  EXPECT_EQ(observer_->heard, "closed 2");
}

}  // namespace
}  // namespace nalto::ulmex
