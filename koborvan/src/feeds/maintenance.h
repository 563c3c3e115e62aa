// One pass of the feed service over all feed channels.
#pragma once

#include "platform/storage/database.h"

namespace nalto::koborvan {

// Starts the downloads that the policies ask for, resumes those that an earlier run left unfinished, and
// removes those that have expired. A download that runs, or that has stopped short in this run, is left
// alone.
Result MaintainFeeds(const Database& database);

}  // namespace nalto::koborvan
