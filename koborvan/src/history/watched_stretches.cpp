/*
 * Turns a text of "start,end" pairs into the share of a programme that was watched, by parsing the
 * pairs, measuring their union and relating it to the duration. For "0,60 30,90" and a duration of
 * 120 the union is 90, which gives 75 percent.
 */
#include "koborvan/src/history/watched_stretches.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace nalto::koborvan {
namespace {

struct Stretch {
  int64_t start;
  int64_t end;
};

int32_t NumberOrZero(std::string_view text) {
  int32_t number = 0;
  // On text without a leading number, or one out of range, from_chars leaves the 0 in place.
  std::from_chars(text.begin(), text.end(), number);
  return number;
}

std::vector<Stretch> ParseStretches(std::string_view text) {
  std::vector<Stretch> stretches;
  while (!text.empty()) {
    const std::string_view pair = text.substr(0, text.find(' '));
    // The last pair has no space after it, so the length is capped to stay within the text.
    text.remove_prefix(std::min(pair.size() + 1, text.size()));
    if (const size_t comma = pair.find(','); comma != std::string_view::npos) {
      stretches.push_back({NumberOrZero(pair.substr(0, comma)), NumberOrZero(pair.substr(comma + 1))});
    }
  }
  return stretches;
}

int64_t LengthOfUnion(std::vector<Stretch> stretches) {
  std::ranges::sort(stretches, {}, &Stretch::start);
  int64_t length = 0;
  int64_t covered_up_to = std::numeric_limits<int64_t>::min();
  for (const Stretch& stretch : stretches) {
    const int64_t from = std::max(stretch.start, covered_up_to);
    // Skips empty, reversed and already covered stretches. After 0,60 a stretch 10,30 must not
    // pull the covered end back to 30.
    if (stretch.end <= from) continue;
    length += stretch.end - from;
    covered_up_to = stretch.end;
  }
  return length;
}

}  // namespace

int32_t WatchedPercent(std::string_view stretches, int32_t duration) {
  if (duration <= 0) return 0;
  // Stretches may reach past the duration, hence the cap at 100.
  return std::min<int64_t>(LengthOfUnion(ParseStretches(stretches)) * 100 / duration, 100);
}

}  // namespace nalto::koborvan
