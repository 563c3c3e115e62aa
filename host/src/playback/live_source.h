// A live channel, from the content-delivery service or from a station.
//
// A live stream has no end, only silence, and the players wait through that for ever. So the host gives up
// when no audio has come for a while: with a notice if the channel has played, and with an error if it never
// did. The preference "nalto.liveTimeout" says after how many milliseconds; 0 means never.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/src/playback/player_graph.h"
#include "ulmex/include/live_player.h"

namespace nalto::host {

struct LiveStream {
  uint64_t id = 0;
};

struct Station {
  std::string host;
  uint16_t port = 0;
};

class LiveSource final : public Source {
 public:
  LiveSource(Session& session, const LiveStream& stream);
  LiveSource(Session& session, const Station& station);
  ~LiveSource() override;

  std::string PullAudio() override;

  // The stream goes on arriving during a pause, and waits in the player.
  void SetPaused(bool) override { silent_since_.reset(); }

 private:
  using Clock = std::chrono::steady_clock;

  LiveSource(Session& session, std::string_view node_type, IValueBag* parameters);

  bool IsPlaying() const;
  void WatchSilence();

  Session& session_;
  const std::chrono::milliseconds timeout_;
  PlayerGraph graph_;
  Ref<ulmex::ILivePlayerControl> control_;
  std::optional<Clock::time_point> silent_since_;
  bool has_played_ = false;
};

}  // namespace nalto::host
