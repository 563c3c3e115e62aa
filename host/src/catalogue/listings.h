// nalto channels, entries and history. Each thing is one line of fields that are separated by tabs.
#pragma once

#include <string>

#include "host/src/options.h"
#include "koborvan/include/service.h"

namespace nalto::host {

// The visible channels, as a user interface would list them.
void ListChannels(Runtime& runtime, const Options& options);
void ListEntries(Runtime& runtime, const Options& options, const std::string& channel_name);
// ID, share watched and title, the latest first.
void ListHistory(Runtime& runtime, const Options& options);

// ID, programme count and title.
void PrintChannel(koborvan::IOrvanChannel& channel);
// ID and title.
void PrintEntry(koborvan::IOrvanEntry& entry);

}  // namespace nalto::host
