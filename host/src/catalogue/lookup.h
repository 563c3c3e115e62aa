// Getting at the catalogue service, and at the channel or programme that the user names. Each of these throws
// a Failure if there is none.
#pragma once

#include <string>

#include "host/src/options.h"
#include "koborvan/include/service.h"

namespace nalto::host {

Ref<koborvan::IOrvanService> StartCatalogueService(Runtime& runtime, const Options& options);

Ref<koborvan::IOrvanChannel> FindChannel(koborvan::IOrvanService& service, const std::string& id_or_urn);
Ref<koborvan::IOrvanEntry> FindEntry(koborvan::IOrvanService& service, const std::string& id_or_urn);

}  // namespace nalto::host
