// Arithmetic on the user's wall clock.
#pragma once

#include <cstdint>

namespace nalto::koborvan {

// The moment, in microseconds since 1970, at which the local clock reads that many minutes more than now.
// If a change to daylight-saving time skips that reading, it is simply that many minutes from now.
int64_t NowPlusMinutes(int32_t minutes);

}  // namespace nalto::koborvan
