/*
 * Plays a live channel by pulling audio out of a player graph. Each public constructor has Prepare
 * load a module and fill in the parameters, then hands over to the private one, which builds the
 * graph, sets the listener and starts the player. From then on the pulls drive everything,
 * including the check for a silence that has lasted too long.
 */
#include "host/src/playback/live_source.h"

#include "host/src/playback/player_listener.h"

namespace nalto::host {
namespace {

using namespace std::chrono_literals;

// Time enough to wait for a seek point and then to fill the longer of the players' buffers.
constexpr std::chrono::milliseconds DefaultTimeout = 10s;

class Listener final : public PlayerListener<ulmex::ILivePlayerListener> {
 public:
  using PlayerListener::PlayerListener;

  Result OnStarted() override { return Announce("playing"); }
  Result OnMetadata(std::string_view text) override { return Announce("metadata " + std::string(text)); }
};

std::chrono::milliseconds Timeout(const Options& options) {
  std::chrono::milliseconds timeout = DefaultTimeout;
  // The last matching preference wins. A value that did not parse as a whole number, such as "5s",
  // is passed over and leaves the timeout as it was.
  for (const auto& [key, value] : options.preferences) {
    const auto* number = std::get_if<int32_t>(&value);
    if (number && key == "nalto.liveTimeout") timeout = std::chrono::milliseconds(*number);
  }
  return timeout;
}

// Runs while the arguments of the private constructor are evaluated, so the module is loaded
// before the graph asks for the player node.
Ref<IValueBag> Prepare(Session& session, const LiveStream& stream) {
  LoadModules(session.runtime(), {"delivery"});
  Ref<IValueBag> parameters = session.AudioParameters();
  parameters->SetUint64(u"stream_id", stream.id);
  return parameters;
}

Ref<IValueBag> Prepare(Session& session, const Station& station) {
  LoadModules(session.runtime(), {"socket"});
  Ref<IValueBag> parameters = session.AudioParameters();
  parameters->SetUTF8String(u"surn", station.host);
  parameters->SetInt32(u"sport", station.port);
  return parameters;
}

}  // namespace

LiveSource::LiveSource(Session& session, const LiveStream& stream)
    : LiveSource(session, "p2p-live-player", Prepare(session, stream)) {}

LiveSource::LiveSource(Session& session, const Station& station)
    : LiveSource(session, "elastcp-player", Prepare(session, station)) {}

LiveSource::LiveSource(Session& session, std::string_view node_type, IValueBag* parameters)
    : session_(session),
      timeout_(Timeout(session.options())),
      graph_(session, node_type, parameters),
      control_(Query<ulmex::ILivePlayerControl>(graph_.player())) {
  // Set before Start, so that the listener is in place for whatever the player reports while
  // starting.
  control_->SetListener(MakeRef<Listener>(session));
  Check(control_->Start(), "cannot start the player");
}

// Runs before the members are destroyed, so the player drops its listener while the graph still
// stands.
LiveSource::~LiveSource() { control_->SetListener(nullptr); }

std::string LiveSource::PullAudio() {
  // The player would give audio a moment before it says that it has started.
  std::string samples = IsPlaying() ? graph_.PullAudio() : "";
  // A player that is not yet playing counts as silent too, so one that never starts also runs into
  // the timeout.
  if (samples.empty()) {
    WatchSilence();
  } else {
    has_played_ = true;
    silent_since_.reset();
  }
  return samples;
}

bool LiveSource::IsPlaying() const {
  ulmex::LivePlayerState state{};
  control_->GetState(&state);
  return state == ulmex::LivePlayerPlaying;
}

// Measures from the first empty pull of a row. With a timeout of 10000 ms, an empty pull after
// 9999 ms changes nothing and one after 10000 ms ends the session.
void LiveSource::WatchSilence() {
  if (!silent_since_) silent_since_ = Clock::now();
  if (timeout_ <= 0ms || Clock::now() - *silent_since_ < timeout_) return;

  const std::string span = std::to_string(timeout_.count()) + " ms";
  if (has_played_) {
    Notice("the live stream has been silent for " + span + "; stopping");
    session_.End(Ending::Finished);
  } else {
    session_.Fail(Failure(Result::NotAvailable, "nothing playable has arrived in " + span));
  }
}

}  // namespace nalto::host
