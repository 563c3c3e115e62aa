// The player of stored programmes, node type "avplayer". It takes the parameters "vurn", "aurn" and "hurn"
// (optionally with "vsig", "asig" and "hsig"), "sample_format", "sample_rate" and "audio_latency". The host
// connects a picture allocator to its input and a sink to "vout", and pulls "aout". Times are milliseconds.
#pragma once

#include <cstdint>

#include "platform/component/supports.h"

namespace nalto::ulmex {

enum AVPlayerStateId : uint16_t {
  AVPlayerStoppedId = 0,
  AVPlayerOpeningId = 1,
  AVPlayerBufferingId = 2,
  AVPlayerPlayingId = 3,
  AVPlayerEndedId = 4,
  AVPlayerPausedId = 5,
};

// From inside any of these calls the listener may control, remove or release the player.
struct IAVPlayerListener : nsISupports {
  // Playback has begun or resumed; "aout" gives audio only from here on.
  virtual Result OnPlaying() = 0;
  virtual Result OnRebuffering() = 0;
  virtual Result OnEnded() = 0;
  // The player has stopped already.
  virtual Result OnError(uint32_t code) = 0;
  // The index is that of the time in the list given to SetTriggers.
  virtual Result OnTrigger(uint32_t index, uint64_t time) = 0;
};

struct IAVPlayerControl : nsISupports {
  static constexpr InterfaceId<IAVPlayerControl> Iid{"CF2E9EEB-E81A-4C2F-85EC-A71373B748CA"};

  // Fails unless the player is in a graph and stopped; whatever goes wrong later is told to the listener.
  virtual Result Play(uint64_t start_position) = 0;
  virtual Result Stop() = 0;

  // A pause that is asked for before playback begins takes effect right after OnPlaying. It outlasts Stop.
  virtual Result Pause() = 0;
  virtual Result Resume() = 0;

  // Goes to the last seek point at or before the position. Fails while stopped or opening.
  virtual Result Seek(uint64_t position, uint32_t* new_position) = 0;
  virtual Result GetPosition(uint32_t* position) = 0;
  virtual Result GetState(AVPlayerStateId* state) = 0;

  // Has pictures pushed this much ahead of their audio.
  virtual Result ForwardToSyncer(uint32_t lead) = 0;

  // These two fail until the header has been read that far.
  virtual Result GetDuration(uint64_t* duration) = 0;
  virtual Result GetLastIndexValue(uint64_t* time) = 0;

  // Replaces the times at which the listener hears OnTrigger.
  virtual Result SetTriggers(const uint64_t* times, uint32_t count) = 0;

  virtual Result GetListener(IAVPlayerListener** listener) = 0;
  virtual Result SetListener(IAVPlayerListener* listener) = 0;

  // The size of the last picture decoded; 0 before the first.
  virtual Result GetVideoWidth(uint32_t* width) = 0;
  virtual Result GetVideoHeight(uint32_t* height) = 0;

  virtual Result NoOperation(uint32_t) = 0;
};

}  // namespace nalto::ulmex
