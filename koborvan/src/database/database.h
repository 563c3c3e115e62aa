// Opening the catalogue database, whose tables docs/database.md describes.
#pragma once

#include "platform/storage/database.h"

namespace nalto::koborvan {

// channel.Type; it names the table that holds the rest of the channel.
enum class ChannelKind { Catalogue = 0, Feed = 1 };

// A new connection. It does not look at the schema.
Result OpenDatabase(Database& database);

}  // namespace nalto::koborvan
