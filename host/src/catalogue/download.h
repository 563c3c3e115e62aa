// nalto download: fetches what is missing of a feed item's enclosure, and prints the path of its file.
#pragma once

#include <string>

#include "host/src/options.h"

namespace nalto::host {

void Download(Runtime& runtime, const Options& options, const std::string& entry_name);

}  // namespace nalto::host
