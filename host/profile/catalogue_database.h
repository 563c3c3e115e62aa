// The application's share in the catalogue database: the tables of schema version 2, from which the upgrader
// starts, and the indexes.
#pragma once

#include "platform/component/result.h"

namespace nalto::host {

// Brings the profile's database, new or old, to the current schema and indexes it. The modules "services",
// "storage" and "koborvan" must be loaded.
Result PrepareCatalogueDatabase();

}  // namespace nalto::host
