// nalto open: opens a link, and prints the line of the programme that it names, or else of the channel.
#pragma once

#include <string>

#include "host/src/options.h"

namespace nalto::host {

void Open(Runtime& runtime, const Options& options, const std::string& link);

}  // namespace nalto::host
