/*
 * Plays a stored programme by handing its three stream names to an "avplayer" node and steering it
 * through its control interface. The audio comes from the PlayerGraph, while the Listener passes
 * the player's events on to the session.
 */
#include "host/src/playback/stored_source.h"

#include "host/src/playback/player_listener.h"

namespace nalto::host {
namespace {

class Listener final : public PlayerListener<ulmex::IAVPlayerListener> {
 public:
  using PlayerListener::PlayerListener;

  Result OnPlaying() override { return Announce("playing"); }
  Result OnRebuffering() override { return Announce("rebuffering"); }
  Result OnTrigger(uint32_t, uint64_t) override { return Result::Ok; }

  Result OnEnded() override {
    // Announced before End, because the session prints nothing once it has ended.
    Announce("ended");
    session_.End(Ending::Finished);
    return Result::Ok;
  }
};

Ref<IValueBag> Prepare(Session& session, const StoredProgramme& programme) {
  // Prepare runs as an argument of graph_, so the module is loaded before the player is made.
  LoadModules(session.runtime(), {"delivery"});
  Ref<IValueBag> parameters = session.AudioParameters();
  parameters->SetUTF8String(u"vurn", programme.video_urn);
  parameters->SetUTF8String(u"aurn", programme.audio_urn);
  parameters->SetUTF8String(u"hurn", programme.header_urn);
  return parameters;
}

}  // namespace

StoredSource::StoredSource(Session& session, const StoredProgramme& programme)
    : graph_(session, "avplayer", Prepare(session, programme)),
      control_(Query<ulmex::IAVPlayerControl>(graph_.player())) {
  // Set before Play, so that the first events are heard too.
  control_->SetListener(MakeRef<Listener>(session));
  Check(control_->Play(programme.start_ms), "cannot start the player");
}

StoredSource::~StoredSource() { control_->SetListener(nullptr); }

void StoredSource::SetPaused(bool paused) { paused ? control_->Pause() : control_->Resume(); }

uint64_t StoredSource::Position() {
  uint32_t position = 0;
  control_->GetPosition(&position);
  return position;
}

bool StoredSource::Seek(uint64_t position) {
  // Beyond the last seek point, a seek forward would go back to it.
  uint64_t last_seek_point = 0;
  control_->GetLastIndexValue(&last_seek_point);
  // With the last seek point at 60 s and the player at 61 s, a seek to 71 s is refused, while one
  // back to 51 s goes through.
  if (const uint64_t now = Position(); position > now && now >= last_seek_point) return false;

  uint32_t reached = 0;
  return Succeeded(control_->Seek(position, &reached));
}

}  // namespace nalto::host
