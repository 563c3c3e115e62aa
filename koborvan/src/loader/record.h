// A channel or a programme on its way from a document to the database. docs/channel-document.md lists the
// keys.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nalto::koborvan {

// The readers give nothing for an absent key, which the database stores as NULL.
struct Record {
  std::optional<std::string_view> Text(std::string_view key) const;

  // The integer that the text starts with, read as by "%i": octal after 0, hexadecimal after 0x.
  std::optional<int32_t> Integer(std::string_view key) const;

  // A date such as 2007-05-12T20:30:00+02:00 in milliseconds since 1970; 0 if it does not parse.
  std::optional<int64_t> Date(std::string_view key) const;

  // An element's text is under its name, and its attributes are under "element|attribute".
  std::map<std::string, std::string, std::less<>> values;

  // A channel's programmes, in order.
  std::vector<std::string> entry_ids;
};

}  // namespace nalto::koborvan
