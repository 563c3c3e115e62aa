// A player node, wired to the session: the sprite lends it pictures and shows them, and its audio is pulled
// from here.
#pragma once

#include <string>
#include <string_view>

#include "host/src/playback/session.h"
#include "ulmex/include/wiring.h"

namespace nalto::host {

class PlayerGraph {
 public:
  // Throws a Failure.
  PlayerGraph(Session& session, std::string_view node_type, IValueBag* parameters);
  ~PlayerGraph();

  IMediaNode* player() const { return player_; }

  // Empty when there is none now.
  std::string PullAudio();

 private:
  class AudioEnd;

  ulmex::ChildNodeRef player_;
  Ref<AudioEnd> audio_end_;
  ulmex::PortConnection allocator_link_;
  ulmex::PortConnection video_link_;
  ulmex::PortConnection audio_link_;
};

}  // namespace nalto::host
