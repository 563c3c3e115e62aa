// The catalogue on a temporary profile, which starts before the first input.
#pragma once

#include <functional>

#include "platform/storage/database.h"

namespace nalto::fuzz {

const Database& CatalogueDatabase();

// Runs a load and rolls it back, so that each input meets an empty database. False if the load left half a
// record or a gap in a channel's order.
bool LeavesWholeRecords(const std::function<void()>& load);

}  // namespace nalto::fuzz
