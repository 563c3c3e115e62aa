/*
 * Works out the default profile folder and splits a KEY=VALUE argument into a typed preference.
 */
#include "host/src/options.h"

#include <charconv>
#include <cstdlib>

namespace nalto::host {

std::filesystem::path DefaultProfile() {
  const auto variable = [](const char* name) -> std::filesystem::path {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  const std::filesystem::path data = variable("XDG_DATA_HOME");
  // An unset or relative XDG_DATA_HOME falls through to HOME, since an empty path is not absolute.
  return (data.is_absolute() ? data : variable("HOME") / ".local/share") / "nalto";
}

std::optional<Preference> ParsePreference(std::string_view assignment) {
  const size_t equals = assignment.find('=');
  // Only the first '=' splits, so "a=b=c" gives the key "a" and the text "b=c".
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  const std::string key(assignment.substr(0, equals));
  const std::string_view text = assignment.substr(equals + 1);

  if (text == "true" || text == "false") return Preference{key, text == "true"};
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  // The number must fill the whole text and fit 32 bits: "-5" is a number, while "12ms" and
  // "3000000000" stay text.
  if (error == std::errc() && end == text.end()) return Preference{key, number};
  return Preference{key, std::string(text)};
}

}  // namespace nalto::host
