// What the service itself writes into the stored list of channels. Each function is one transaction.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/database.h"

namespace nalto::koborvan {

// Takes in the profile's "channels.xml", if there is one, and removes it however that goes. Its channels take
// the first places, and other channels that held those places lose their rows.
Result ImportChannelsFile(const Database& database);

// The channel of links keeps its place and the user's texts; the advert channel starts afresh, in the last
// place.
Result WriteBuiltInChannels(const Database& database);

// A new, empty channel of the user's, in the last place.
Result WriteUserChannel(const Database& database, std::string_view title, std::string_view description,
                        std::string& id);

// Gives a channel the place of another, and shifts those in between.
Result WriteChannelMove(const Database& database, std::string_view moved_id, std::string_view target_id);

}  // namespace nalto::koborvan
