/*
 * Drives a stored-stream source node over a six-byte file and checks the frames, states and status
 * codes it gives. The fixture registers the unreliable service before adding the node to a graph,
 * and the observer notes each state change in order. Tests open the source, pull frames as short
 * strings, and deliver or fail bytes on the stream behind it. That stream exists only after Open
 * has succeeded, so stream() may not be used earlier.
 */
#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/src/nodes/sources/stored_stream_source_node.h"
#include "ulmex/tests/stored/unreliable_service.h"

namespace nalto::ulmex {
namespace {

using ::testing::ElementsAre;

class StoredSource : public test::RuntimeTest {
 protected:
  struct Observer final : Implements<IStoredSourceObserver> {
    Result OnStateChanged(StoredSourceStateId state, uint32_t) override {
      states.push_back(state);
      return Result::Ok;
    }
    std::vector<StoredSourceStateId> states;
  };

  StoredSource() {
    test::WriteFile(Settings().store / "urn", "abcdef");
    ServiceManager().RegisterService(MossbeakContractId, service_);
    // Blocks of 4 over 6 bytes give one full block and one short one.
    EXPECT_OK(source_->AddedToGraph(nullptr, MakeBag({{u"uri", "urn"}, {u"block_size", 4u}})));
    source_->SetObserver(observer_);
  }
  ~StoredSource() override { source_->RemovedFromGraph(); }

  uint32_t Open() {
    // Starts from a value no test expects, so a status that was never written shows up.
    uint32_t status = 99;
    EXPECT_OK(source_->Open(&status));
    return status;
  }

  // Writes a frame as its bytes, "@" and its timestamp, which is the byte offset in the file:
  // "ef@4" is the second block. The stream info is kept for tests that compare it.
  std::string Pull() {
    Ref<IMediaFrame> frame;
    if (Failed(source_->ProduceFrame(frame.Out()))) return "none";
    info_ = StreamInfoOf(frame);
    return DataOf(frame) + "@" + std::to_string(TimestampOf(frame));
  }

  test::UnreliableStream& stream() { return *service_->streams["urn"]; }
  // Empties the list, so the next call tells only what came since.
  std::vector<StoredSourceStateId> Heard() { return std::exchange(observer_->states, {}); }

  const Ref<test::UnreliableService> service_ = MakeRef<test::UnreliableService>();
  const Ref<Observer> observer_ = MakeRef<Observer>();
  const Ref<StoredStreamSourceNode> source_ = MakeRef<StoredStreamSourceNode>();
  Ref<IValueBag> info_;
};

TEST_F(StoredSource, GivesStampedBlocksAndOneEmptyFrameAndCanBeSoughtBack) {
  EXPECT_EQ(source_->Seek(0, 0), Result::Failure);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Open(), 2);
  // The end comes as one empty frame stamped with the size, 6; after it there is nothing to pull.
  for (const char* expected : {"abcd@0", "ef@4", "@6", "none"}) EXPECT_EQ(Pull(), expected);
  EXPECT_THAT(Heard(), ElementsAre(StoredSourceReadingId, StoredSourceEndedId));

  const Ref<IValueBag> info_before = info_;
  EXPECT_OK(source_->Seek(3, 0));
  EXPECT_EQ(Pull(), "def@3");
  // Compares the objects, not their contents: after a seek the frames carry a new info object,
  // though its type is still "raw".
  EXPECT_NE(info_, info_before);
  EXPECT_EQ(Lookup<std::string>(info_, u"type"), "raw");
}

TEST_F(StoredSource, StaysStalledUntilItIsRetriedAndClosesOnAFailure) {
  service_->trickles = true;
  Open();
  EXPECT_EQ(source_->Pause(), Result::Failure);
  EXPECT_EQ(source_->Retry(), Result::Failure);
  stream().Deliver(1);
  EXPECT_EQ(Pull(), "a@0");
  EXPECT_EQ(Pull(), "none");
  // New bytes alone do not end a stall. The pull after this delivery still gives nothing, and
  // Retry is what lets "b" through.
  stream().Deliver(1);
  EXPECT_EQ(Pull(), "none");
  EXPECT_OK(source_->Retry());
  EXPECT_EQ(Pull(), "b@1");

  // The stream calls back at once, so the source closes without another pull. Its removal
  // afterwards must not report a second closed state.
  stream().Fail(7);
  EXPECT_TRUE(stream().closed());
  EXPECT_EQ(source_->status(), 7);
  source_->RemovedFromGraph();
  EXPECT_THAT(Heard(), ElementsAre(StoredSourceReadingId, StoredSourceStalledId, StoredSourceReadingId,
                                   StoredSourceClosedId));
}

TEST_F(StoredSource, StaysClosedWithoutTheService) {
  // A value bag takes the service's place, so an object is found there but not one that can open
  // streams.
  ServiceManager().RegisterService(MossbeakContractId, MakeBag());
  EXPECT_EQ(Open(), 28);
  EXPECT_EQ(source_->CurrentStateId(), StoredSourceClosedId);
}

}  // namespace
}  // namespace nalto::ulmex
