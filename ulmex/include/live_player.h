// The players of live channels. The node type "p2p-live-player" takes the parameter "stream_id", and
// "elastcp-player" takes "surn" and "sport", the station's host and port; both take "sample_format". The host
// connects a picture allocator to the input and a sink to "vout", and pulls "aout".
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto::ulmex {

enum LivePlayerState : uint16_t { LivePlayerStopped = 0, LivePlayerStarting = 1, LivePlayerPlaying = 2 };

// From inside any of these calls the listener may stop, restart, remove or release the player.
struct ILivePlayerListener : nsISupports {
  virtual Result OnStarted() = 0;
  virtual Result Reserved2() { return Result::NotImplemented; }
  // The player has stopped already.
  virtual Result OnError(uint32_t code) = 0;
  // A text of the stream that differs from the last one.
  virtual Result OnMetadata(std::string_view text) = 0;
};

struct ILivePlayerControl : nsISupports {
  static constexpr InterfaceId<ILivePlayerControl> Iid{"46A4756E-FEEE-42E4-A58F-F3792EEB8682"};

  // Fails unless the player is in a graph and stopped; whatever goes wrong later is told to the listener.
  virtual Result Start() = 0;
  virtual Result Stop() = 0;
  virtual Result GetState(LivePlayerState* state) = 0;
  virtual Result GetListener(ILivePlayerListener** listener) = 0;
  virtual Result SetListener(ILivePlayerListener* listener) = 0;
};

}  // namespace nalto::ulmex
