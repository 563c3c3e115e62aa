// The markup of feeds as it is in the wild. All texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nalto::xml {

// What stands between "<" and ">" of the first element; empty if the text is no markup, and nothing if it
// ends too soon to tell.
std::optional<std::string_view> RootTag(std::string_view document);

// Mends what keeps many feeds from being XML: a misplaced declaration, HTML's entities, a bare "&" or "<",
// and control characters. It adds no end tags, so a document that broke off stays malformed.
std::string Repair(std::string_view document);

// Closes what was left open where an element around it ends and drops end tags that close nothing, as readers
// of HTML do, and puts the values of attributes in quotes. It adds nothing at the end, so a document that
// broke off stays incomplete.
std::string Balance(std::string_view document);

// Which tags a text may hold. In a title, "<vector>" is a word.
enum class Tags { Any, OnlyHtml };

// The words of a piece of HTML, with single blanks between them.
std::string PlainTextOf(std::string_view html, Tags tags);

}  // namespace nalto::xml
