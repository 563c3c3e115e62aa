// Conversions between UTF-8 and the wide (UTF-16) texts of some interfaces. What is malformed becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace nalto {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace nalto
