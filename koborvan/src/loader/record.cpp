/*
 * Reads a record's texts as strings, integers or dates. Integer and Date both go through Text, so
 * an absent key gives nothing in all three.
 */
#include "koborvan/src/loader/record.h"

#include <prprf.h>
#include <prtime.h>

namespace nalto::koborvan {
namespace {

// The time parser wants "05/12/2007 20:30:00 +0200". It would drop the minutes of a zone with a colon.
int64_t ParseDate(const std::string& date) {
  constexpr size_t ZoneStart = std::string_view("YYYY-MM-DDTHH:MM:SS").size();
  if (date.size() < ZoneStart) return 0;

  // For 2007-05-12T20:30:00.250+02:00 this is .250+02:00, which loses its fraction and then its
  // colon, so that the text becomes 05/12/2007 20:30:00 +0200.
  std::string zone = date.substr(ZoneStart);
  if (zone.starts_with('.')) zone.erase(0, zone.find_first_not_of("0123456789", 1));
  std::erase(zone, ':');
  const std::string text = date.substr(5, 2) + '/' + date.substr(8, 2) + '/' + date.substr(0, 4) + ' ' +
                           date.substr(11, 8) + ' ' + zone;

  PRTime microseconds = 0;
  if (PR_ParseTimeString(text.c_str(), /*default_to_gmt=*/PR_TRUE, &microseconds) != PR_SUCCESS) return 0;
  return microseconds / PR_USEC_PER_MSEC;
}

}  // namespace

// The view points into values, so it holds only until that entry changes or the record goes.
std::optional<std::string_view> Record::Text(std::string_view key) const {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::optional<int32_t> Record::Integer(std::string_view key) const {
  const auto text = Text(key);
  int32_t number = 0;
  // Copied because a string_view need not end in the null that PR_sscanf looks for.
  if (!text || PR_sscanf(std::string(*text).c_str(), "%i", &number) != 1) return std::nullopt;
  return number;
}

std::optional<int64_t> Record::Date(std::string_view key) const {
  const auto text = Text(key);
  if (!text) return std::nullopt;
  return ParseDate(std::string(*text));
}

}  // namespace nalto::koborvan
