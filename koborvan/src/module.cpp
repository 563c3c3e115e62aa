// The catalogue's components. Loading the module starts no work.
#include "platform/component/module.h"

#include "koborvan/src/database/upgrader.h"

namespace nalto::koborvan {
namespace {

constexpr ComponentInfo Components[] = {
    {"OrvanUpgrader", IOrvanUpgrader::Iid, UpgraderContractId, Construct<OrvanUpgrader>},
};

}  // namespace
}  // namespace nalto::koborvan

NALTO_MODULE("orvanservice", nalto::koborvan::Components)
