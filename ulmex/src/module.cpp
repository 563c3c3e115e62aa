// The node types that a host can create. The players make their inner nodes directly.
#include "platform/component/module.h"

#include "ulmex/src/nodes/players/av_player_node.h"
#include "ulmex/src/nodes/sprite/sprite_node.h"

namespace nalto::ulmex {
namespace {

constexpr ComponentInfo Components[] = {
    {"KOB AV player", Id("63052030-76D8-40E5-8D50-6334EF5D3719"), NODE_CONTRACT("avplayer"),
     Construct<AVPlayerNode>},
    {"KOB Sprite", Id("477BC5F1-7FE7-4648-A535-58C86026F5DB"), NODE_CONTRACT("sprite"),
     Construct<SpriteNode>},
};

}  // namespace
}  // namespace nalto::ulmex

NALTO_MODULE("kobMediaModule", nalto::ulmex::Components)
