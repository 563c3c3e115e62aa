// What every catalogue command does first.
#pragma once

#include "host/src/options.h"

namespace nalto::host {

// Loads the catalogue and the layers under it, sets the preferences, makes the profile if it is new, and
// upgrades its database. It makes none of the catalogue's services.
void StartCatalogue(Runtime& runtime, const Options& options);

}  // namespace nalto::host
