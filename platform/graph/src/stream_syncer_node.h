// "stream-syncer": pulls frames from its "input" and pushes each out when the timestamps pushed into its
// "clock" have reached the frame's own. A late frame is pushed at once; none is dropped.
#pragma once

#include "platform/graph/node_controls.h"
#include "platform/graph/src/clocked_node.h"

namespace nalto {

class StreamSyncerNode final : public ClockedNode<IStreamSyncerControl> {
 public:
  Result RemovedFromGraph() override { return Reset(); }

  Result Reset() override;
  Result GetPosition(uint32_t* position) override;
  Result SetLead(uint32_t lead) override { return Answer(&lead_, lead); }
  Result SetPosition(uint64_t position) override { return Answer(&position_, position); }

 private:
  void Tick(uint64_t clock) override;
  bool IsDue(uint64_t timestamp) const;
  uint64_t EarliestNextTimestamp() const;
  void NotePushed(uint64_t timestamp);

  uint64_t position_ = 0;
  uint32_t lead_ = 0;
  Ref<IMediaFrame> waiting_;
  std::optional<uint64_t> last_pushed_;
  std::optional<uint64_t> shortest_gap_;
  // Lets a tick notice a reset from inside one of its pulls or pushes.
  uint32_t reset_count_ = 0;
};

}  // namespace nalto
