// Reads from an H.264 sequence parameter set how many pictures may come before one that is shown earlier: the
// pictures that a decoder must hold before it shows any, so that none is lost and none is out of place.
#pragma once

#include <optional>
#include <string_view>

namespace nalto {

// The unit is a whole NAL unit, header byte first and still escaped; null when it is not a sequence
// parameter set or is cut short.
std::optional<int> ReorderDepth(std::string_view unit);

}  // namespace nalto
