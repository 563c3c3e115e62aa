// nalto load: one job of the data loader.
#pragma once

#include <cstdint>
#include <string>

#include "host/src/failure.h"
#include "host/src/options.h"

namespace nalto::host {

// The source is a URL, whose outcome is printed, or the file of a channel document.
void Load(Runtime& runtime, const Options& options, const std::string& source);

// The reason of an "update-failure" in words.
Failure LoadFailure(uint32_t reason);

}  // namespace nalto::host
