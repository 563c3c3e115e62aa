// nalto search: asks the back end, and prints the result document.
#pragma once

#include <string>
#include <vector>

#include "host/src/options.h"

namespace nalto::host {

void Search(Runtime& runtime, const Options& options, const std::vector<std::string>& words);

}  // namespace nalto::host
