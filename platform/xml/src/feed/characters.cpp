/*
 * Turns the bytes of a feed into UTF-8 and reads character references, forgiving common publishing
 * mistakes. DecodeDocument picks an encoding with EncodingOf, runs iconv over the bytes and reads
 * as Windows-1252 whatever iconv rejects. ReadReference applies the same code page to numeric
 * references, so a quotation mark written as byte 147 or as "&#147;" can come out alike.
 */
#include "platform/xml/src/feed/characters.h"

#include <iconv.h>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/xml/src/parser.h"

namespace nalto::xml {
namespace {

using namespace std::string_view_literals;

constexpr char32_t Replacement = 0xFFFD;

// Whoever writes a code from 128 to 159 means this code page's character, not a control code.
char32_t FromWindows1252(char32_t code) {
  // Indexed by code minus 128: 147 gives entry 19, the opening double quotation mark. The five
  // codes without a character hold U+FFFD.
  constexpr std::u32string_view From128 = U"€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ";
  static_assert(From128.size() == 32);
  return code >= 128 && code - 128 < From128.size() ? From128[code - 128] : code;
}

// The value in `key="value"` or `key=value`, in lower case.
std::string Parameter(std::string_view text, std::string_view key) {
  // For the key "charset", `text/xml; charset="ISO-8859-1"` gives "iso-8859-1". A missing key or
  // value gives an empty text.
  const std::string lowered = Lowered(text);
  const size_t at = lowered.find(key);
  const size_t start = at == lowered.npos ? at : lowered.find_first_not_of("= \"'", at + key.size());
  if (start == lowered.npos) return {};
  return lowered.substr(start, lowered.find_first_of("\"'; ", start) - start);
}

std::string EncodingOf(std::string_view bytes, std::string_view content_type) {
  // The last two entries recognise UTF-16 without a byte-order mark by its first "<". They need
  // the sv suffix, since a plain literal would end at its zero byte and "\0<" would then match
  // every document.
  constexpr struct {
    std::string_view start;
    const char* encoding;
  } Marks[] = {{"\xEF\xBB\xBF", "utf-8"},
               {"\xFF\xFE", "utf-16le"},
               {"\xFE\xFF", "utf-16be"},
               {"<\0"sv, "utf-16le"},
               {"\0<"sv, "utf-16be"}};
  for (const auto& [start, encoding] : Marks) {
    if (bytes.starts_with(start)) return encoding;
  }

  std::string label;
  // A declaration quoted inside a CDATA section says nothing about this document, so it counts
  // only if it comes before the first one.
  if (const size_t at = bytes.find("<?xml "); at < bytes.find("<![CDATA[")) {
    label = Parameter(bytes.substr(at, bytes.find('>', at) - at), "encoding");
  }
  if (label.empty()) label = Parameter(content_type, "charset");
  // Windows-1252 has printable characters where Latin-1 has the control codes 128 to 159, and
  // otherwise agrees with it.
  if (label == "iso-8859-1" || label == "latin1") return "windows-1252";
  // Bytes that could be read this far are not UTF-16, whatever they say.
  return label.empty() || label == "us-ascii" || label.starts_with("utf") ? "utf-8" : label;
}

// iconv_open reports failure as -1, which becomes null here so that the owner can be tested and
// never closes it.
Owned<void, iconv_close> OpenConverter(const std::string& encoding) {
  iconv_t converter = iconv_open("utf-8", encoding.c_str());
  return Owned<void, iconv_close>(converter == reinterpret_cast<iconv_t>(-1) ? nullptr : converter);
}

}  // namespace

// The result is a view into the caller's text. For a text of blanks alone, both searches find
// nothing and the result is empty.
std::string_view Trimmed(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(Blanks), text.size()));
  return text.substr(0, text.find_last_not_of(Blanks) + 1);
}

// Changes ASCII letters only, so the length and the bytes of UTF-8 sequences stay the same.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& letter : lowered) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return lowered;
}

std::string DecodeDocument(std::string bytes, std::string_view content_type) {
  auto converter = OpenConverter(EncodingOf(bytes, content_type));
  // An encoding that iconv does not know is tried as UTF-8; without any converter the bytes come
  // back as they are.
  if (!converter) converter = OpenConverter("utf-8");
  if (!converter) return bytes;

  std::string text;
  text.reserve(bytes.size());
  char* in = bytes.data();
  // Each round converts until the buffer is full, the input ends or a byte sequence does not fit.
  // A full buffer (E2BIG) just needs another round.
  for (size_t in_left = bytes.size(); in_left > 0;) {
    char buffer[16 * 1024];
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const bool stuck =
        iconv(converter.get(), &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) && errno != E2BIG;
    text.append(buffer, out);
    if (stuck) {
      // Consumes exactly one byte, so the loop always moves on, and conversion resumes right
      // behind it. What was converted before has already been appended, which keeps the order.
      AppendUtf8(FromWindows1252(static_cast<unsigned char>(*in++)), text);
      --in_left;
    }
  }
  if (constexpr std::string_view Mark = "\uFEFF"; text.starts_with(Mark)) text.erase(0, Mark.size());
  return text;
}

std::optional<Reference> ReadReference(std::string_view text) {
  constexpr size_t LongestName = 32;
  // Drops the "&" and keeps room for a name and its ";", so a stray "&" in a long text costs only
  // a short search.
  text = text.substr(1, LongestName + 1);
  const size_t end = text.find_first_of(";&< \t\r\n");
  if (end == 0 || end == text.npos || text[end] != ';') return std::nullopt;

  Reference reference{text.substr(0, end)};
  if (!text.starts_with('#')) {
    if (const htmlEntityDesc* entity = htmlEntityLookup(XmlText(std::string(reference.name)))) {
      reference.character = entity->value;
    }
    // A name unknown to HTML comes back without a character, since the document may declare it as
    // an entity.
    return reference;
  }
  const bool hexadecimal = text[1] == 'x' || text[1] == 'X';
  uint32_t code = 0;
  const auto [stop, error] =
      std::from_chars(&text[hexadecimal ? 2 : 1], &text[end], code, hexadecimal ? 16 : 10);
  // Digits must fill the whole reference: "&#12a;", "&#;" and numbers beyond 32 bits leave the
  // character unset. "&#x93;" is 147 and becomes a quotation mark, and "&#0;" becomes U+FFFD.
  if (error == std::errc() && stop == &text[end]) {
    reference.character = xmlIsCharQ(code) ? FromWindows1252(code) : Replacement;
  }
  return reference;
}

void AppendUtf8(char32_t character, std::string& text) {
  xmlChar bytes[4];
  text.append(bytes, bytes + xmlCopyCharMultiByte(bytes, static_cast<int>(character)));
}

}  // namespace nalto::xml
