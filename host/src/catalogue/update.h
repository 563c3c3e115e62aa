// nalto update: updates a channel, waits for the end, and prints the outcome as nalto load does.
#pragma once

#include <string>

#include "host/src/options.h"

namespace nalto::host {

void Update(Runtime& runtime, const Options& options, const std::string& channel_name);

}  // namespace nalto::host
