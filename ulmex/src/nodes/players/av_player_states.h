// The AV player's behaviour over time, in six objects without data of their own. A listener call is the last
// thing that a state does, or else it looks again at what the listener has left. docs/stored-player.md has
// the diagram.
#pragma once

#include "ulmex/include/av_player.h"

namespace nalto::ulmex {

class AVPlayerNode;

// What the player does unless its state says otherwise.
struct AVPlayerState {
  virtual AVPlayerStateId GetId() const = 0;
  virtual void Enter(AVPlayerNode&) const {}
  virtual void Poll(AVPlayerNode&) const {}
  virtual Result Play(AVPlayerNode&, uint64_t) const { return Result::Failure; }
  virtual Result Seek(AVPlayerNode& player, uint64_t position, uint32_t* new_position) const;
  virtual Result Pause(AVPlayerNode& player) const;
  virtual Result Resume(AVPlayerNode& player) const;
};

struct AVPlayerStopped final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerStoppedId; }
  void Enter(AVPlayerNode& player) const override;
  Result Play(AVPlayerNode& player, uint64_t start_position) const override;
  Result Seek(AVPlayerNode&, uint64_t, uint32_t*) const override { return Result::Failure; }
};

// Reads the header until its index reaches the start position.
struct AVPlayerOpening final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerOpeningId; }
  void Poll(AVPlayerNode& player) const override;
  Result Seek(AVPlayerNode&, uint64_t, uint32_t*) const override { return Result::Failure; }

 private:
  static bool TryOpening(AVPlayerNode& player);
};

struct AVPlayerBuffering final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerBufferingId; }
  void Enter(AVPlayerNode& player) const override;
  void Poll(AVPlayerNode& player) const override;
};

struct AVPlayerPlaying final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerPlayingId; }
  void Enter(AVPlayerNode& player) const override;
  void Poll(AVPlayerNode& player) const override;
  Result Pause(AVPlayerNode& player) const override;
};

struct AVPlayerEnded final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerEndedId; }
  void Enter(AVPlayerNode& player) const override;
  void Poll(AVPlayerNode& player) const override;
};

struct AVPlayerPaused final : AVPlayerState {
  AVPlayerStateId GetId() const override { return AVPlayerPausedId; }
  void Enter(AVPlayerNode& player) const override;
  void Poll(AVPlayerNode& player) const override;
  Result Resume(AVPlayerNode& player) const override;
};

// The one object of each state.
template <class State>
inline constexpr State TheState{};

}  // namespace nalto::ulmex
