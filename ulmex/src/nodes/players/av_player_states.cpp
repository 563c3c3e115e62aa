#include "ulmex/src/nodes/players/av_player_states.h"

#include "ulmex/include/player_errors.h"
#include "ulmex/src/nodes/players/av_player_node.h"

namespace nalto::ulmex {
namespace {

// A source that closed right after it was opened gets one more try; then its status is reported.
constexpr int OpeningAttempts = 2;

// The error code, or 0.
uint32_t OpenSource(IStoredSourceControl& source, IStoredSourceObserver& observer) {
  source.SetObserver(&observer);
  uint32_t status = 0;
  return Failed(source.Open(&status)) ? PlayerErrorOpenFailed : status;
}

}  // namespace

Result AVPlayerState::Seek(AVPlayerNode& player, uint64_t position, uint32_t* new_position) const {
  TRY(Answer(new_position, 0));
  const auto outcome = player.SeekTo(position);
  if (outcome == AVPlayerNode::SeekOutcome::Done) return player.GetPosition(new_position);
  // The poll reports why the source has closed.
  if (outcome == AVPlayerNode::SeekOutcome::SourceClosed) Poll(player);
  return Result::Failure;
}

Result AVPlayerState::Pause(AVPlayerNode& player) const { return Answer(&player.paused_, true); }

Result AVPlayerState::Resume(AVPlayerNode& player) const { return Answer(&player.paused_, false); }

void AVPlayerStopped::Enter(AVPlayerNode& player) const {
  player.play_link_.Disconnect();
  if (!player.in_graph()) return;
  player.inner_->parser->SetObserver(nullptr);
  player.streams().Close();
  player.StopChildren();
}

Result AVPlayerStopped::Play(AVPlayerNode& player, uint64_t start_position) const {
  if (!player.in_graph()) return Result::Failure;
  player.start_position_ = start_position;
  player.streams().header->SetObserver(&player);
  if (const uint32_t code = OpenSource(*player.streams().header_source, player)) {
    player.ReportError(code);
    return Result::Ok;
  }
  player.NumberFrom(0, 0);
  player.ChangeState(TheState<AVPlayerOpening>);
  player.SchedulePoll();
  return Result::Ok;
}

void AVPlayerOpening::Poll(AVPlayerNode& player) const {
  for (int attempt = 0; attempt < OpeningAttempts; ++attempt) {
    if (TryOpening(player)) return;
  }
  player.CheckStreams();
}

// True when the poll is over, however it went; false when the seek to the start found a source closed.
bool AVPlayerOpening::TryOpening(AVPlayerNode& player) {
  ProgrammeStreams& streams = player.streams();
  uint32_t code = 0;
  if (streams.CheckHeader(code) == HeaderError) {
    player.ReportError(code);
    return true;
  }
  const uint64_t start = player.start_position_;
  if (start != 0 && !streams.IndexReaches(start)) return true;

  player.inner_->parser->SetObserver(&player);
  code = OpenSource(*streams.video_source, player);
  if (code == 0) code = OpenSource(*streams.audio_source, player);
  if (code != 0) {
    player.ReportError(code);
    return true;
  }
  if (start != 0) return player.SeekTo(start) == AVPlayerNode::SeekOutcome::Done;
  player.ChangeState(TheState<AVPlayerBuffering>);
  player.SchedulePoll();
  return true;
}

void AVPlayerBuffering::Enter(AVPlayerNode& player) const { player.play_link_.Disconnect(); }

void AVPlayerBuffering::Poll(AVPlayerNode& player) const {
  const auto streams = player.CheckStreams();
  if (!streams) return;
  if (streams->AllReady()) {
    player.ChangeState(TheState<AVPlayerPlaying>);
  } else if (streams->Either(SourceEnded)) {
    player.ChangeState(TheState<AVPlayerEnded>);
  }
}

void AVPlayerPlaying::Enter(AVPlayerNode& player) const {
  // A source may still be paused on coming from buffering too, if the other one stalled during a pause.
  player.streams().video_source->Resume();
  player.streams().audio_source->Resume();
  player.play_link_.Connect(player.inner_->audio_scaler, nullptr, player.inner_->tap, nullptr);
  player.Tell(&IAVPlayerListener::OnPlaying);
  if (player.state_ == this && player.paused_) player.ChangeState(TheState<AVPlayerPaused>);
}

void AVPlayerPlaying::Poll(AVPlayerNode& player) const {
  const auto streams = player.CheckStreams();
  if (!streams) return;
  if (streams->Either(SourceEnded)) {
    player.ChangeState(TheState<AVPlayerEnded>);
  } else if (streams->Either(SourceBusy)) {
    player.ChangeState(TheState<AVPlayerBuffering>);
    player.Tell(&IAVPlayerListener::OnRebuffering);
  }
}

Result AVPlayerPlaying::Pause(AVPlayerNode& player) const {
  AVPlayerState::Pause(player);
  player.ChangeState(TheState<AVPlayerPaused>);
  return Result::Ok;
}

void AVPlayerEnded::Enter(AVPlayerNode& player) const {
  player.play_link_.Disconnect();
  player.Tell(&IAVPlayerListener::OnEnded);
}

void AVPlayerEnded::Poll(AVPlayerNode& player) const { player.CheckStreams(); }

void AVPlayerPaused::Enter(AVPlayerNode& player) const {
  player.streams().video_source->Pause();
  player.streams().audio_source->Pause();
  player.play_link_.Disconnect();
}

void AVPlayerPaused::Poll(AVPlayerNode& player) const { TheState<AVPlayerPlaying>.Poll(player); }

Result AVPlayerPaused::Resume(AVPlayerNode& player) const {
  AVPlayerState::Resume(player);
  player.ChangeState(TheState<AVPlayerPlaying>);
  return Result::Ok;
}

}  // namespace nalto::ulmex
