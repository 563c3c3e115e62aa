// The catalogue's components. Loading the module starts no work.
#include "platform/component/module.h"

#include "koborvan/src/database/upgrader.h"
#include "koborvan/src/feeds/feed_service.h"
#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/search/search.h"
#include "koborvan/src/service/orvan_service.h"
#include "koborvan/src/utilities/settings.h"

namespace nalto::koborvan {
namespace {

constexpr ComponentInfo Components[] = {
    {"OrvanService", IOrvanService::Iid, OrvanServiceContractId,
     Construct<OrvanService, &OrvanService::Init>},
    {"OrvanSearch", IOrvanSearch::Iid, OrvanSearchContractId, Construct<OrvanSearch>},
    {"OrvanDataLoader", IOrvanDataLoader::Iid, DataLoaderContractId,
     Construct<OrvanDataLoader, LoadPreferences>},
    {"OrvanUpgrader", IOrvanUpgrader::Iid, UpgraderContractId, Construct<OrvanUpgrader>},
    {"OrvanFeedService", OrvanFeedServiceClassId, OrvanFeedServiceContractId,
     Construct<OrvanFeedService, &OrvanFeedService::Init>},
};

}  // namespace
}  // namespace nalto::koborvan

NALTO_MODULE("orvanservice", nalto::koborvan::Components)
