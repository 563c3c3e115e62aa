// What the two live players share: everything from the demultiplexer on, and the three states. A subclass
// supplies the feed, the node that pushes the stream's bytes. See docs/live-players.md.
#pragma once

#include <optional>
#include <string>

#include "ulmex/include/live_player.h"
#include "ulmex/src/nodes/live/live_demultiplexer_node.h"
#include "ulmex/src/nodes/players/player_node.h"

namespace nalto::ulmex {

class LivePlayerNode : public Extends<PlayerNode, ILivePlayerControl, ILiveDemuxObserver> {
 public:
  Result Start() final;
  Result Stop() final;
  Result GetState(LivePlayerState* state) final { return Answer(state, state_); }
  Result GetListener(ILivePlayerListener** listener) final { return listener_.CopyTo(listener); }
  Result SetListener(ILivePlayerListener* listener) final { return Answer(&listener_, listener); }

  Result OnReady() final { return SchedulePoll(); }
  Result OnMetadata(std::string_view text, uint16_t metadata_type) final;

 protected:
  // The code for the listener; nothing when all is well.
  using Error = std::optional<uint32_t>;

  // Playing starts once more than this span, in microseconds, is queued.
  explicit LivePlayerNode(uint64_t min_span) : min_span_(min_span) {}

  // Null when a parameter is missing.
  virtual Ref<IMediaNode> MakeFeed(IValueBag* parameters) = 0;
  virtual Error OpenFeed() = 0;
  // Nothing is heard from the feed afterwards.
  virtual void CloseFeed() = 0;
  // Asked by each poll, unless the player is stopped.
  virtual Error CheckFeed() = 0;

  void ForgetChildren() override;

  LivePlayerState state_ = LivePlayerStopped;
  Ref<LiveDemultiplexerNode> demultiplexer_;

 private:
  Result BuildGraph(IValueBag* parameters) final;
  bool IsStopped() const final { return state_ == LivePlayerStopped; }
  void Poll() final;
  void TellError(uint32_t code) final;

  const uint64_t min_span_;
  Ref<IMediaNode> buffer_;
  Ref<ILivePlayerListener> listener_;
  std::string last_metadata_;
};

}  // namespace nalto::ulmex
