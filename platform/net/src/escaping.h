// Percent-escaping and letter case, in ASCII whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace nalto {

inline bool IsAsciiLetter(char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }
inline bool IsAsciiDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Every byte but letters, digits and those of `spared` becomes %XX.
std::string PercentEscape(std::string_view text, std::string_view spared);
std::string PercentUnescape(std::string_view text);

std::string ToLowerCase(std::string_view text);

}  // namespace nalto
