/*
 * Escapes, unescapes and lowers text one byte at a time into a new string, so a UTF-8 character is
 * escaped as several %XX groups.
 */
#include "platform/net/src/escaping.h"

#include <charconv>
#include <cstdint>

namespace nalto {

std::string PercentEscape(std::string_view text, std::string_view spared) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char byte : text) {
    if (IsAsciiLetter(byte) || IsAsciiDigit(byte) || spared.find(byte) != spared.npos) {
      escaped += byte;
    } else {
      // The masks drop the sign bits that a negative char brings along: byte 0xE9 gives "%E9".
      escaped += {'%', Digits[byte >> 4 & 0xF], Digits[byte & 0xF]};
    }
  }
  return escaped;
}

std::string PercentUnescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  while (!text.empty()) {
    uint8_t byte = 0;
    // Both digits must be consumed, so "%4G" stays as it is. Decoded bytes are not read again:
    // "%2541" becomes "%41".
    const bool escaped = text.size() >= 3 && text[0] == '%' &&
                         std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr == text.data() + 3;
    plain += escaped ? static_cast<char>(byte) : text[0];
    text.remove_prefix(escaped ? 3 : 1);
  }
  return plain;
}

std::string ToLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) {
    if (IsAsciiLetter(byte)) byte |= 0x20;
  }
  return lower;
}

}  // namespace nalto
