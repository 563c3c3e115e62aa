// What the three players share.
#include "ulmex/src/nodes/players/player_node.h"

#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto::ulmex {
namespace {

// The least that a PlayerNode needs in order to run: it notes stops, polls and errors in plain
// fields. The using lines open members of the base to the tests.
struct BarePlayer final : PlayerNode {
  using PlayerNode::audio_decoder_;
  using PlayerNode::SchedulePoll;
  using PlayerNode::video_decoder_;

  Result BuildGraph(IValueBag*) override { return AddChildren({{video_decoder_}, {audio_decoder_}}); }
  void ForgetChildren() override {}
  Result Stop() override { return Answer(&stopped, true); }
  bool IsStopped() const override { return stopped; }
  void Poll() override { ++polls; }
  void TellError(uint32_t code) override { error = code; }

  bool stopped = true;
  int polls = 0;
  uint32_t error = 0;
};

class AnyPlayer : public test::RuntimeTest {
 protected:
  AnyPlayer() { Add(); }

  // Also puts the same player back after node_.Remove(), since player_ outlives its place in the
  // graph.
  void Add() { EXPECT_OK(node_.InsertOwnNode(player_, MakeRef<test::RecordingGraph>(), MakeBag())); }

  const Ref<BarePlayer> player_ = MakeRef<BarePlayer>();
  ChildNodeRef node_;
};

// A decoder's event counts only if its type fits the node it came from. Code -2 from the video
// node gives 1006, but the same coreavc_error from the audio node gives no error and leaves the
// player running.
TEST_F(AnyPlayer, StopsAndReportsTheFailuresOfItsDecodersUnlessItIsStopped) {
  IMediaNode* const video = player_->video_decoder_;
  IMediaNode* const audio = player_->audio_decoder_;
  const struct {
    IMediaNode* node;
    std::string_view type;
    int32_t code;
    uint32_t error;
  } cases[] = {
      {video, "coreavc_error", -2, 1006},   {video, "coreavc_error", -17, 1008},
      {video, "coreavc_error", 514, 1015},  {video, "coreavc_error", 517, 1016},
      {audio, "aacplus_error", 4359, 1022}, {audio, "aacplus_error", 4357, 1027},
      {video, "aacplus_error", 4359, 0},    {audio, "coreavc_error", -2, 0},
  };
  for (const auto& [node, type, code, error] : cases) {
    for (const bool stopped : {false, true}) {
      player_->stopped = stopped;
      EXPECT_OK(player_->OnNodeEvent(node, MakeBag({{u"type", type}, {u"error_code", code}})));
      // Takes the error and resets it to 0 in one step, so that a code from one round cannot pass
      // for the next one's. A player already stopped must report nothing.
      EXPECT_EQ(std::exchange(player_->error, 0), stopped ? 0 : error) << type << " " << code;
      EXPECT_EQ(player_->stopped, stopped || error != 0);
    }
  }
}

TEST_F(AnyPlayer, PollsOnceForManyNotificationsAndOnlyInAGraph) {
  // This poll is still pending when the node leaves the graph, and must be dropped. The count of 1
  // at the end proves that, and also that the two later requests were merged into one poll.
  player_->SchedulePoll();
  node_.Remove();
  RunUntilIdle();
  Add();
  player_->SchedulePoll();
  player_->SchedulePoll();
  // Still zero here, because a poll runs from the loop and not inside SchedulePoll.
  EXPECT_EQ(player_->polls, 0);
  RunUntilIdle();
  EXPECT_EQ(player_->polls, 1);
}

}  // namespace
}  // namespace nalto::ulmex
