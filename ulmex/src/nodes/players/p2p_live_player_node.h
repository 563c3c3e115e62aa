// Plays a live channel of the content-delivery service. It rides out gaps and damage, and fails only when the
// stream closes or a decoder gives up.
#pragma once

#include "ulmex/src/nodes/players/live_player_node.h"
#include "ulmex/src/nodes/sources/live_stream_source_node.h"

namespace nalto::ulmex {

class P2PLivePlayerNode final : public Extends<LivePlayerNode, ILiveSourceObserver> {
 public:
  P2PLivePlayerNode() : Extends(/*min_span=*/1'000'000) {}

  Result OnDeserializationError() override;
  Result OnUnderrun() override { return Result::Ok; }
  Result OnOverflow() override { return Result::Ok; }

  Result OnClosed(uint32_t) override { return SchedulePoll(); }
  Result OnStreamReset() override;

 private:
  Ref<IMediaNode> MakeFeed(IValueBag* parameters) override;
  Error OpenFeed() override;
  void CloseFeed() override;
  Error CheckFeed() override;
  void ForgetChildren() override;

  uint64_t stream_id_ = 0;
  Ref<LiveStreamSourceNode> source_;
};

}  // namespace nalto::ulmex
