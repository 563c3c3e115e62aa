// Opening the catalogue database, and the codes of its Type columns. docs/database.md describes the tables.
#pragma once

#include "platform/storage/database.h"

namespace nalto::koborvan {

// channel.Type; it names the table that holds the rest of the channel.
enum class ChannelKind { Catalogue = 0, Feed = 1 };

// entry.Type, likewise.
enum class EntryKind { Catalogue = 0, Feed = 1, Live = 2 };

// A new connection. It does not look at the schema.
Result OpenDatabase(Database& database);

}  // namespace nalto::koborvan
