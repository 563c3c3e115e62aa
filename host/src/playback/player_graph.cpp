/*
 * Joins a player node to the session's sprite for pictures and to an audio end of its own, from
 * which the sound is pulled.
 */
#include "host/src/playback/player_graph.h"

#include "platform/graph/node_base.h"

namespace nalto::host {

// The last node on the audio path: it offers its input port to the link, and PullAudio draws
// frames through it.
class PlayerGraph::AudioEnd final : public Implements<NodeBase, InputPort> {
 public:
  Result GetSink(IValueBag*, ISinkPort** port) override { return OfferInput(port); }
};

PlayerGraph::PlayerGraph(Session& session, std::string_view node_type, IValueBag* parameters)
    : audio_end_(MakeRef<AudioEnd>()) {
  // The player has to exist before the three links that name it.
  Check(player_.CreateHostNode(node_type, session.graph(), parameters), "cannot build the player");
  Check(allocator_link_.Connect(session.sprite(), nullptr, player_, nullptr),
        "cannot connect the picture allocator");
  Check(video_link_.Connect(player_, MakeBag({{u"name", "vout"}}), session.sprite(), nullptr),
        "cannot connect the pictures");
  Check(audio_link_.Connect(player_, MakeBag({{u"name", "aout"}}), audio_end_, nullptr),
        "cannot connect the audio");
}

PlayerGraph::~PlayerGraph() = default;

std::string PlayerGraph::PullAudio() {
  const Ref<IMediaFrame> frame = audio_end_->Pull();
  // No frame becomes an empty string, which LiveSource counts as silence.
  return frame ? DataOf(frame) : "";
}

}  // namespace nalto::host
