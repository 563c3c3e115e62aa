/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Malformed input never fails: each
 * bad piece becomes U+FFFD and reading goes on after it.
 */
#include "platform/component/text.h"

#include <bit>

namespace nalto {
namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t HighSurrogates = 0xD800;
constexpr char32_t LowSurrogates = 0xDC00;
constexpr char32_t FirstAstral = 0x10000;
constexpr char32_t LastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t code) { return (code & ~0x7FFu) == HighSurrogates; }

// The text must not be empty.
char32_t TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  // The leading one bits give the sequence length: 0xE2 is 11100010, so three bytes. A single one
  // bit marks a continuation byte with no lead.
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return Replacement;

  char32_t code = lead & (0x7F >> length);
  for (int taken = 1; taken < length; ++taken) {
    // The unfitting byte stays in the text and starts the next code point: E2 41 yields U+FFFD,
    // then A.
    if (text.empty() || (text.front() & 0xC0) != 0x80) return Replacement;
    code = code << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, FirstAstral};
  // Rejects overlong forms, such as C0 80 for zero. E2 82 AC passes as 0x20AC, being at least
  // 0x800.
  return code < SmallestOfLength[length] || code > LastCodePoint || IsSurrogate(code) ? Replacement : code;
}

char32_t TakeCodePoint(std::u16string_view& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (!IsSurrogate(first)) return first;
  if (first >= LowSurrogates || text.empty() || (text.front() & 0xFC00) != LowSurrogates) return Replacement;
  const char32_t second = text.front();
  text.remove_prefix(1);
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return FirstAstral + ((first - HighSurrogates) << 10) + (second - LowSurrogates);
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t code = TakeCodePoint(utf8);
    if (code < FirstAstral) {
      wide += static_cast<char16_t>(code);
    } else {
      wide += static_cast<char16_t>(HighSurrogates + ((code - FirstAstral) >> 10));
      wide += static_cast<char16_t>(LowSurrogates + (code & 0x3FF));
    }
  }
  return wide;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string text;
  text.reserve(utf16.size());
  while (!utf16.empty()) {
    const char32_t code = TakeCodePoint(utf16);
    // Counts the bytes after the lead: 0x20AC has two, so its lead is 0xE0 | 2 = 0xE2.
    int following = (code >= 0x80) + (code >= 0x800) + (code >= FirstAstral);
    constexpr unsigned char LeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(LeadBits[following] | code >> 6 * following);
    while (following-- > 0) text += static_cast<char>(0x80 | (code >> 6 * following & 0x3F));
  }
  return text;
}

}  // namespace nalto
