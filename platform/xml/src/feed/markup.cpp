/*
 * Prepares faulty feed markup for libxml2 and turns HTML into plain text. Repair deals with single
 * characters, such as a stray "&" or "<", while Balance treats each "<" outside comments, CDATA
 * and instructions as a tag and corrects quoting and nesting. RootTag looks only at the start of a
 * document, and PlainTextOf drops tags and resolves references. All four walk a view forward by
 * cutting pieces off its front, so the views they keep point into the caller's text, which has to
 * outlive them.
 */
#include "platform/xml/src/feed/markup.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/xml/src/feed/characters.h"
#include "platform/xml/src/parser.h"

namespace nalto::xml {
namespace {

constexpr size_t None = std::string_view::npos;

// Cuts off and gives the text up to and with the closing mark; all of it if there is none.
std::string_view TakeThrough(std::string_view& text, std::string_view closing) {
  // With "-->" as the mark, "<!--a-->b" gives "<!--a-->" and leaves "b".
  const size_t at = text.find(closing);
  const std::string_view taken = text.substr(0, at == None ? at : at + closing.size());
  text.remove_prefix(taken.size());
  return taken;
}

// The cast is needed because isalpha is undefined for negative values, which bytes of UTF-8 can be
// where char is signed.
bool IsLetter(char letter) { return std::isalpha(static_cast<unsigned char>(letter)) != 0; }

// Tells a tag from a sign by the character after the "<": "<b" and "</" start markup, "a < b" and
// "<3" do not.
bool StartsMarkup(std::string_view text) {
  return text.size() > 1 && (IsLetter(text[1]) || std::string_view("/!?_").find(text[1]) != None ||
                             static_cast<unsigned char>(text[1]) >= 0x80);
}

void RepairReference(std::string_view& text, const std::set<std::string_view>& declared,
                     std::string& repaired) {
  const std::optional<Reference> reference = ReadReference(text);
  // Declared entities come first, so that a document's own meaning for a name wins over HTML's.
  if (reference && declared.contains(reference->name)) {
    repaired += TakeThrough(text, ";");
  } else if (reference && reference->character) {
    // Numbers need no declaration, whereas XML itself knows only five names: "&nbsp;" becomes
    // "&#160;".
    repaired.append("&#").append(std::to_string(*reference->character)).append(";");
    TakeThrough(text, ";");
  } else {
    // Past a fault it recovers from, the library drops named references, even "&amp;".
    repaired += "&#38;";
    // Only the "&" is consumed, so what follows it is examined as usual: "AT&T" becomes
    // "AT&#38;T".
    text.remove_prefix(1);
  }
}

// Drops the tag or comment that the text starts with, and what belongs to a script or a style sheet. False if
// the "<" is only a sign.
bool SkipTag(std::string_view& html, Tags tags, std::string& text) {
  if (html.starts_with("<!--")) return !TakeThrough(html, "-->").empty();
  const bool is_end = html.starts_with("</");
  const std::string_view tag = html.substr(is_end ? 2 : 1);
  // Another "<" before the ">" means that this one opened no tag, as in "a<b and <i>".
  const size_t end = tag.find_first_of("<>");
  if (end == None || tag[end] != '>' || !IsLetter(tag[0])) return false;

  const std::string name = Lowered(tag.substr(0, tag.find_first_of(" \t\r\n/>")));
  const htmlElemDesc* const element = htmlTagLookup(XmlText(name));
  // Keeps text such as "List<String>" when only HTML's own tags are to go.
  if (!element && tags == Tags::OnlyHtml) return false;
  // Keeps words apart where a browser would break the line: "<p>one</p><p>two</p>" gives "one two"
  // after trimming, while "<b>a</b>b" stays "ab".
  if (!element || !element->isinline || name == "br") text += ' ';
  TakeThrough(html, ">");
  // The loop goes from one "</" to the next until the element's name follows, so other end tags
  // inside a script do not end it. If none follows, the rest of the text is dropped.
  if (!is_end && tag[end - 1] != '/' && (name == "script" || name == "style")) {
    while (!html.empty() && Lowered(html.substr(0, name.size())) != name) TakeThrough(html, "</");
    TakeThrough(html, ">");
  }
  return true;
}

// Cuts off and gives a tag or declaration through its ">". A ">" in quotes does not end it, and in a tag
// quotes count only around the value of an attribute. As for the library, a "<" ends a tag before it.
std::string_view TakeTag(std::string_view& text) {
  const bool is_declaration = text.starts_with("<!");
  size_t at = 1;
  for (;;) {
    at = text.find_first_of(is_declaration ? "\"'>" : "\"'<>", at);
    if (at == None || text[at] == '>' || text[at] == '<') break;
    // The search backwards cannot fail, because the text starts with "<". In `<a b"c>` the quote
    // follows a "b" and is skipped, so the ">" still ends the tag.
    if (!is_declaration && text[text.find_last_not_of(Blanks, at - 1)] != '=') {
      ++at;
      continue;
    }
    // In a tag, a "<" also ends a quoted value, so a forgotten quote cannot swallow the next tag.
    // A declaration may have "<" in its quotes, as an entity's value can hold markup.
    const char closing[] = {text[at], '<'};
    at = text.find_first_of(std::string_view(closing, is_declaration ? 1 : 2), at + 1);
    if (at == None || text[at] == '<') break;
    ++at;
  }
  // Includes a closing ">", but leaves a "<" for the next call: `<b <i>` gives "<b ". The size is
  // at least 1, so callers always advance.
  const size_t size = at == None ? text.size() : text[at] == '>' ? at + 1 : at;
  const std::string_view taken = text.substr(0, size);
  text.remove_prefix(size);
  return taken;
}

// Writes a start tag as the library reads it: with each value in quotes and a blank after it, and an empty
// element closed by an end tag of its own, since the library may not see where a faulty tag ends.
void AppendStartTag(std::string_view tag, std::string_view name, std::string& balanced) {
  const bool is_empty = tag.ends_with("/>");
  std::string_view rest = tag.substr(0, tag.size() - (tag.ends_with('>') ? 1 : 0));
  if (is_empty) rest = rest.substr(0, rest.find_last_not_of(" \t\r\n/") + 1);
  // Each round copies up to one value and then the value itself. `<a href=x/>` becomes `<a
  // href="x"></a>`.
  for (size_t at = rest.find('='); at != None; at = rest.find('=')) {
    const size_t value = std::min(rest.find_first_not_of(Blanks, at + 1), rest.size());
    balanced += rest.substr(0, value);
    rest.remove_prefix(value);
    if (rest.starts_with('"') || rest.starts_with('\'')) {
      const size_t closing = rest.find(rest.front(), 1);
      balanced += rest.substr(0, closing == None ? closing : closing + 1);
      rest.remove_prefix(closing == None ? rest.size() : closing + 1);
    } else {
      // A value without quotes runs to the next blank, and a double quote within it is escaped, as
      // it would end the value too early.
      const std::string_view bare = rest.substr(0, rest.find_first_of(Blanks));
      rest.remove_prefix(bare.size());
      balanced += '"';
      for (const char letter : bare) {
        if (letter == '"') {
          balanced += "&#34;";
        } else {
          balanced += letter;
        }
      }
      balanced += '"';
    }
    // Separates attributes that touch: `a="1"b="2"` becomes `a="1" b="2"`.
    if (!rest.empty() && Blanks.find(rest.front()) == None) balanced += ' ';
  }
  balanced += rest;
  if (is_empty) {
    balanced.append("></").append(name) += '>';
  } else if (tag.ends_with('>')) {
    balanced += '>';
  }
}

}  // namespace

// Gives what stands between "<" and ">" of the first element, such as `rss version="2.0"`. Null
// means that the text ends too soon to tell, and an empty result that something other than markup
// comes first.
std::optional<std::string_view> RootTag(std::string_view document) {
  for (;;) {
    document = Trimmed(document);
    if (document.starts_with("<!--")) {
      TakeThrough(document, "-->");
    } else if (document.starts_with("<?")) {
      TakeThrough(document, "?>");
    } else if (document.starts_with("<!")) {
      // A "[" before the first ">" opens an internal subset, whose declarations contain ">"
      // themselves. Skipping to "]" leaves the doctype's own ">", which the next branch drops.
      TakeThrough(document, document.find('[') < document.find('>') ? "]" : ">");
    } else if (document.starts_with('>')) {
      document.remove_prefix(1);
    } else {
      break;
    }
  }
  if (!document.empty() && !document.starts_with('<')) return "";
  const size_t end = document.find('>');
  if (end == None) return std::nullopt;
  return document.substr(1, end - 1);
}

std::string Repair(std::string_view document) {
  std::string repaired;
  // Leaves some room for growth, since "<" can become "&lt;" and "&" can become "&#38;".
  repaired.reserve(document.size() + document.size() / 8);
  // Filled during the single pass, so a declaration counts only for references that come after it.
  std::set<std::string_view> declared;
  for (;;) {
    const auto special =
        std::ranges::find_if(document, [](char letter) { return letter == '<' || letter == '&'; });
    repaired.append(document.begin(), special);
    document.remove_prefix(special - document.begin());
    if (document.empty()) break;

    if (document.starts_with('&')) {
      RepairReference(document, declared, repaired);
    } else if (document.starts_with("<![CDATA[")) {
      // Copied whole, since "&" and "<" are plain text in there. Comments and instructions are
      // dropped instead, and with them the XML declaration.
      repaired += TakeThrough(document, "]]>");
    } else if (document.starts_with("<!--")) {
      TakeThrough(document, "-->");
    } else if (document.starts_with("<?")) {
      TakeThrough(document, "?>");
    } else if (document.starts_with("<!ENTITY ")) {
      // Copies only the opening and notes the name. The entity's value then passes through the
      // loop and is repaired like other text.
      repaired += TakeThrough(document, " ");
      const std::string_view rest =
          document.substr(std::min(document.find_first_not_of(Blanks), document.size()));
      declared.insert(rest.substr(0, rest.find_first_of(Blanks)));
    } else {
      repaired += StartsMarkup(document) ? "<" : "&lt;";
      document.remove_prefix(1);
    }
  }
  // XML forbids these control characters even in CDATA. The parameter is unsigned because signed
  // bytes of UTF-8 would be negative and be erased too.
  std::erase_if(repaired, [](unsigned char letter) { return letter < ' ' && Blanks.find(letter) == None; });
  return repaired;
}

std::string Balance(std::string_view document) {
  std::string balanced;
  balanced.reserve(document.size());
  // The elements open at this point, innermost last. The counts in open_by_name must change with
  // it, as they tell whether a name is on it.
  std::vector<std::string_view> open;
  // So that an end tag that closes nothing costs no search.
  std::unordered_map<std::string_view, size_t> open_by_name;
  while (!document.empty()) {
    const size_t at = std::min(document.find('<'), document.size());
    balanced += document.substr(0, at);
    document.remove_prefix(at);
    if (document.starts_with("<![CDATA[")) {
      balanced += TakeThrough(document, "]]>");
    } else if (document.starts_with("<!--")) {
      balanced += TakeThrough(document, "-->");
    } else if (document.starts_with("<?")) {
      balanced += TakeThrough(document, "?>");
    } else if (!document.empty()) {
      const std::string_view tag = TakeTag(document);
      const bool is_end = tag.starts_with("</");
      const size_t start = is_end ? 2 : 1;
      const std::string_view name = tag.substr(start, tag.find_first_of(" \t\r\n/>\"'=", start) - start);
      // Declarations and nameless tags are copied as they are, so an empty name never gets onto
      // the stack.
      if (tag.starts_with("<!") || (name.empty() && !is_end)) {
        balanced += tag;
        continue;
      }
      if (!is_end) {
        AppendStartTag(tag, name, balanced);
        // AppendStartTag has already closed an empty element, so it must not wait for an end tag.
        if (!tag.ends_with("/>")) {
          open.push_back(name);
          ++open_by_name[name];
        }
        continue;
      }
      // An end tag that broke off would end the document for the library all the same.
      if (!tag.ends_with('>') || open_by_name[name] == 0) continue;
      // Closes what was opened inside: "<b><i>x</b>" becomes "<b><i>x</i></b>". The count checked
      // above guarantees that the name is found before the stack runs empty.
      for (; open.back() != name; open.pop_back()) {
        balanced.append("</").append(open.back()) += '>';
        --open_by_name[open.back()];
      }
      balanced += tag;
      open.pop_back();
      --open_by_name[name];
    }
  }
  return balanced;
}

std::string PlainTextOf(std::string_view html, Tags tags) {
  std::string text;
  text.reserve(html.size());
  while (!html.empty()) {
    // A "<" that is only a sign falls through and is copied like any other character.
    if (html.front() == '<' && SkipTag(html, tags, text)) continue;
    if (html.front() == '&') {
      if (const auto reference = ReadReference(html); reference && reference->character) {
        // The character goes straight to the result and is not read again, so "&amp;lt;" gives the
        // text "&lt;" and "&lt;b&gt;" does not turn into a tag.
        AppendUtf8(*reference->character, text);
        TakeThrough(html, ";");
        continue;
      }
    }
    text += html.front();
    html.remove_prefix(1);
  }

  // Must come before the merging below, which only sees spaces: a line break followed by
  // indentation thus becomes one blank.
  std::ranges::replace_if(
      text, [](unsigned char letter) { return letter < ' '; }, ' ');
  text.erase(
      std::unique(text.begin(), text.end(), [](char one, char next) { return one == ' ' && next == ' '; }),
      text.end());
  return std::string(Trimmed(text));
}

}  // namespace nalto::xml
