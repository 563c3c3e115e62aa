// nalto watch: where the catalogue meets the players.
#pragma once

#include <string>

#include "host/src/options.h"

namespace nalto::host {

// Plays a programme with the player that its kind needs, and records in the history what was played, also
// when playing then failed.
void Watch(Runtime& runtime, const Options& options, const std::string& entry_name);

}  // namespace nalto::host
