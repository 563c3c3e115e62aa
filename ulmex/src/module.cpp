// The node types that a host can create. The players make their inner nodes directly.
#include "platform/component/module.h"

#include "ulmex/src/nodes/sprite/sprite_node.h"

namespace nalto::ulmex {
namespace {

constexpr ComponentInfo Components[] = {
    {"KOB Sprite", Id("477BC5F1-7FE7-4648-A535-58C86026F5DB"), NODE_CONTRACT("sprite"),
     Construct<SpriteNode>},
};

}  // namespace
}  // namespace nalto::ulmex

NALTO_MODULE("kobMediaModule", nalto::ulmex::Components)
