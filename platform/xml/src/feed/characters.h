// Getting from what publishers write to Unicode: encodings and character references.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nalto::xml {

inline constexpr std::string_view Blanks = " \t\r\n";

std::string_view Trimmed(std::string_view text);
std::string Lowered(std::string_view text);

// A document as UTF-8. Its encoding is told by a byte-order mark, else by its XML declaration, else by the
// Content-Type of its response. Bytes that make no sense in it are read as Windows-1252.
std::string DecodeDocument(std::string bytes, std::string_view content_type);

struct Reference {
  std::string_view name;  // What stands between "&" and ";".
  std::optional<char32_t> character;
};

// The reference that starts at the text's "&", if it has the form of one. Numbers and HTML's names have a
// character; one that XML forbids comes as U+FFFD.
std::optional<Reference> ReadReference(std::string_view text);

void AppendUtf8(char32_t character, std::string& text);

}  // namespace nalto::xml
