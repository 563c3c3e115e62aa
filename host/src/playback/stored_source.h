// A stored programme, played by the AV player.
#pragma once

#include <cstdint>
#include <string>

#include "host/src/playback/player_graph.h"
#include "ulmex/include/av_player.h"

namespace nalto::host {

// The three names reach the player as "vurn", "aurn" and "hurn". Playing begins at start_ms, where
// 0 is the start of the programme.
struct StoredProgramme {
  std::string video_urn;
  std::string audio_urn;
  std::string header_urn;
  uint64_t start_ms = 0;
};

class StoredSource final : public Source {
 public:
  StoredSource(Session& session, const StoredProgramme& programme);
  ~StoredSource() override;

  std::string PullAudio() override { return graph_.PullAudio(); }
  void SetPaused(bool paused) override;
  uint64_t Position() override;
  bool Seek(uint64_t position) override;

 private:
  // Declared before control_, which is queried from this graph's player, and so destroyed after
  // it.
  PlayerGraph graph_;
  Ref<ulmex::IAVPlayerControl> control_;
};

}  // namespace nalto::host
