// Plays a stored programme from its video, audio and header streams. This class holds the sub-graph and the
// data; av_player_states.h decides what happens when. docs/stored-player.md has the picture.
#pragma once

#include "ulmex/include/av_player.h"
#include "ulmex/src/nodes/parsers/adts_parser_node.h"
#include "ulmex/src/nodes/players/av_player_states.h"
#include "ulmex/src/nodes/players/player_node.h"
#include "ulmex/src/nodes/players/programme_streams.h"

namespace nalto::ulmex {

class AVPlayerNode final : public Extends<PlayerNode, IAVPlayerControl, IStoredSourceObserver,
                                          IHeaderParserObserver, ITriggerObserver, IAdtsParserObserver> {
 public:
  Result Play(uint64_t start_position) override;
  Result Stop() override;
  Result Pause() override;
  Result Resume() override;
  Result Seek(uint64_t position, uint32_t* new_position) override;
  Result GetPosition(uint32_t* position) override;
  Result GetState(AVPlayerStateId* state) override { return Answer(state, state_->GetId()); }
  Result ForwardToSyncer(uint32_t lead) override;
  Result GetDuration(uint64_t* duration) override;
  Result GetLastIndexValue(uint64_t* time) override;
  Result SetTriggers(const uint64_t* times, uint32_t count) override;
  Result GetListener(IAVPlayerListener** listener) override { return listener_.CopyTo(listener); }
  Result SetListener(IAVPlayerListener* listener) override { return Answer(&listener_, listener); }
  Result GetVideoWidth(uint32_t* width) override;
  Result GetVideoHeight(uint32_t* height) override;
  Result NoOperation(uint32_t) override { return Result::Ok; }

  Result OnStateChanged(StoredSourceStateId, uint32_t) override { return SchedulePoll(); }
  Result OnProgress(uint32_t, uint32_t) override { return SchedulePoll(); }
  Result OnTrigger(uint64_t time, std::string_view name, nsISupports* context) override;
  Result OnAdtsFrame(uint64_t sample_position, uint64_t byte_position) override;

 private:
  friend AVPlayerState;
  friend AVPlayerStopped;
  friend AVPlayerOpening;
  friend AVPlayerBuffering;
  friend AVPlayerPlaying;
  friend AVPlayerEnded;
  friend AVPlayerPaused;

  enum class SeekOutcome { Done, NoIndexYet, SourceClosed };

  // The children that the player talks to, beside the decoders.
  struct InnerNodes {
    ProgrammeStreams streams;
    Ref<AdtsParserNode> parser = MakeRef<AdtsParserNode>();
    Ref<IAudioReformatterControl> reformatter;
    Ref<IStreamSyncerControl> syncer;
    Ref<ITimestampTriggerControl> trigger;
    Ref<IMediaNode> audio_scaler;
    Ref<IMediaNode> tap;
  };

  Result BuildGraph(IValueBag* parameters) override;
  void ForgetChildren() override { inner_.reset(); }
  bool IsStopped() const override { return state_ == &TheState<AVPlayerStopped>; }
  void Poll() override { state_->Poll(*this); }
  void TellError(uint32_t code) override { Tell(&IAVPlayerListener::OnError, code); }

  ProgrammeStreams& streams() { return inner_->streams; }
  void ChangeState(const AVPlayerState& state);
  SeekOutcome SeekTo(uint64_t position);
  void StopChildren();
  void NumberFrom(uint64_t picture, uint64_t audio_sample);

  // Nothing after an error, which has been reported by then.
  std::optional<StreamConditions> CheckStreams();

  // The listener may do anything, so the caller keeps the player alive and assumes nothing afterwards.
  template <class... Arguments>
  void Tell(Result (IAVPlayerListener::*call)(Arguments...), Arguments... arguments) {
    if (const Ref<IAVPlayerListener> listener = listener_) (listener.get()->*call)(arguments...);
  }

  const AVPlayerState* state_ = &TheState<AVPlayerStopped>;
  uint64_t start_position_ = 0;
  bool paused_ = false;
  std::unique_ptr<InnerNodes> inner_;  // Null outside a graph.
  PortConnection play_link_;           // From the audio scaler to the tap, only while playing.
  Ref<IAVPlayerListener> listener_;
};

}  // namespace nalto::ulmex
