// The node types that a host can create. The players make their inner nodes directly.
#include "platform/component/module.h"

namespace nalto::ulmex {
namespace {

constexpr std::span<const ComponentInfo> Components;

}  // namespace
}  // namespace nalto::ulmex

NALTO_MODULE("kobMediaModule", nalto::ulmex::Components)
