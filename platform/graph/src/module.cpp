// The generic nodes, which players and hosts create by type.
#include "platform/component/module.h"

#include "platform/graph/media_graph.h"

namespace nalto {
namespace {

// A row reads: {"Buffer", {}, NODE_CONTRACT("buffer"), Construct<BufferNode>}
constexpr std::initializer_list<ComponentInfo> Components = {
};

}  // namespace
}  // namespace nalto

NALTO_MODULE("graph", nalto::Components)
