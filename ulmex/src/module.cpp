// The node types that a host can create. The players make their inner nodes directly.
#include "platform/component/module.h"

#include "ulmex/src/inputs/asf/asf_decoder_node.h"
#include "ulmex/src/inputs/directshow/directshow_adapter_node.h"
#include "ulmex/src/inputs/quicktime/quicktime_input_node.h"
#include "ulmex/src/nodes/players/av_player_node.h"
#include "ulmex/src/nodes/players/elastcp_player_node.h"
#include "ulmex/src/nodes/players/p2p_live_player_node.h"
#include "ulmex/src/nodes/sprite/sprite_node.h"

namespace nalto::ulmex {
namespace {

// Each row ties a readable name, an id and a contract to the function that constructs the node.
// Ids and contracts are how a type is told apart from the others, so a new row needs its own of
// both, and changing an existing one breaks hosts that ask for it.
constexpr ComponentInfo Components[] = {
    {"KOB AV player", Id("63052030-76D8-40E5-8D50-6334EF5D3719"), NODE_CONTRACT("avplayer"),
     Construct<AVPlayerNode>},
    {"KOB Sprite", Id("477BC5F1-7FE7-4648-A535-58C86026F5DB"), NODE_CONTRACT("sprite"),
     Construct<SpriteNode>},
    {"KOB Quicktime Input Stream", Id("525D448C-8862-475A-A50B-440499AA38F7"), NODE_CONTRACT("quicktime"),
     Construct<QuicktimeInputNode>},
    {"KOB Windows Media Format Decoder", Id("6A0C4A3D-E956-4DF2-896C-5FCD75EA3542"), NODE_CONTRACT("asf"),
     Construct<AsfDecoderNode>},
    {"KOB DirectShow Adapter", Id("004DD385-DAB2-46D5-81BB-9E71A57D4819"), NODE_CONTRACT("directshow"),
     Construct<DirectShowAdapterNode>},
    {"KOB ELASTCP Player", Id("9350B412-4853-4BAE-8F93-CF0D499638C3"), NODE_CONTRACT("elastcp-player"),
     Construct<ElastcpPlayerNode>},
    {"KOB P2P Live Player", Id("3A8449DC-2EAA-4908-BE17-38295D27C76D"), NODE_CONTRACT("p2p-live-player"),
     Construct<P2PLivePlayerNode>},
};

}  // namespace
}  // namespace nalto::ulmex

// Hands the whole table to the module, so another node type needs only its include and a row
// above. The macro stands outside the namespaces, hence the qualified name.
NALTO_MODULE("kobMediaModule", nalto::ulmex::Components)
