// The components that need SDL.
#include "platform/component/module.h"

#include "platform/client/desktop/src/speaker.h"
#include "platform/client/desktop/src/window.h"

namespace nalto {
namespace {

// Each starts its own SDL subsystem in Open, which can then give the reason for a failure.
constexpr ComponentInfo Components[] = {{"Window", {}, WindowContractId, Construct<Window>},
                                        {"Speaker", {}, SpeakerContractId, Construct<Speaker>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("desktop", nalto::Components)
