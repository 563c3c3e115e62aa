// The stretches of a programme that have been watched, as the history stores them: "0,600 300,900", in the
// order of recording and never merged.
#pragma once

#include <cstdint>
#include <string_view>

namespace nalto::koborvan {

// The share of the duration, in whole percent up to 100, that the stretches cover together. A stretch that
// ends before it starts counts for nothing.
int32_t WatchedPercent(std::string_view stretches, int32_t duration);

}  // namespace nalto::koborvan
