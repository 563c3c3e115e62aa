// Plays a live channel that a station server sends over TLS. Its plain frames have no boundaries to find
// again, so any break in the flow ends the playing.
#pragma once

#include <string>

#include "platform/graph/node_controls.h"
#include "ulmex/src/nodes/players/live_player_node.h"

namespace nalto::ulmex {

class ElastcpPlayerNode final : public Extends<LivePlayerNode, ISocketObserver> {
 public:
  ElastcpPlayerNode() : Extends(/*min_span=*/4'000'000) {}

  Result OnDeserializationError() override { return SchedulePoll(); }
  Result OnUnderrun() override { return SchedulePoll(); }
  Result OnOverflow() override { return SchedulePoll(); }

  Result OnStateChanged(SocketState state) override;

 private:
  Ref<IMediaNode> MakeFeed(IValueBag* parameters) override;
  Error OpenFeed() override;
  void CloseFeed() override;
  Error CheckFeed() override;
  void ForgetChildren() override;

  std::string station_host_;
  int32_t station_port_ = 0;
  Ref<ITcpSocketControl> socket_;
};

}  // namespace nalto::ulmex
