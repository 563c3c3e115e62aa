// A feed as the reader fills it in and as its listener sees it.
#pragma once

#include <vector>

#include "platform/component/implements.h"
#include "platform/component/text.h"
#include "platform/xml/feed.h"
#include "platform/xml/src/feed/markup.h"

namespace nalto::xml {

// The text stays as it came in, and GetText answers it with its markup. PlainText strips that
// markup anew at each call; nothing is cached.
class TextConstruct final : public Implements<nsIFeedTextConstruct> {
 public:
  // Without tags the text is plain already.
  TextConstruct(std::string_view text, std::optional<Tags> tags) : text_(text), tags_(tags) {}

  Result GetText(std::u16string& text) override { return Answer(&text, ToUtf16(text_)); }
  Result PlainText(std::u16string& text) override {
    return tags_ ? Answer(&text, ToUtf16(PlainTextOf(text_, *tags_))) : GetText(text);
  }

 private:
  const std::string text_;
  const std::optional<Tags> tags_;
};

inline Ref<nsIPropertyBag2> UrlBag(std::string_view url) { return MakeBag({{FeedUrlKey, url}}); }

struct FeedEntry final : Implements<nsIFeedEntry> {
  Result GetTitle(nsIFeedTextConstruct** out) override { return title.CopyTo(out); }
  // The choice is made at the call, so a summary wins even if the content was stored first.
  Result GetSummary(nsIFeedTextConstruct** out) override { return (summary ? summary : content).CopyTo(out); }

  Result GetEnclosures(nsIArray** out) override {
    std::vector<Ref<nsISupports>> bags;
    // It is one list or the other, never a mix: one enclosure and three media URLs give an array
    // of one, and without the enclosure an array of three.
    for (const std::string& url : enclosures.empty() ? media : enclosures) bags.emplace_back(UrlBag(url));
    return bags.empty() ? Answer(out, nullptr) : MakeArray(std::move(bags)).CopyTo(out);
  }

  Ref<TextConstruct> title;
  Ref<TextConstruct> summary;
  Ref<TextConstruct> content;  // Stands in for a missing summary.
  std::vector<std::string> enclosures;
  std::vector<std::string> media;  // Stand in for missing enclosures.
};

struct Feed final : Implements<nsIFeed> {
  Result GetTitle(nsIFeedTextConstruct** out) override { return title.CopyTo(out); }
  Result GetSubtitle(nsIFeedTextConstruct** out) override { return subtitle.CopyTo(out); }
  Result GetLink(nsIURI** out) override { return link.CopyTo(out); }
  // An array is made at each call, even without items, whereas an entry without enclosures answers
  // null.
  Result GetItems(nsIArray** out) override { return MakeArray(items).CopyTo(out); }

  Result GetImage(nsIPropertyBag2** out) override {
    // The two are kept apart until here, so the image wins wherever it stands in the document.
    const std::string& url = image.empty() ? icon : image;
    return url.empty() ? Answer(out, nullptr) : UrlBag(url).CopyTo(out);
  }

  Ref<TextConstruct> title;
  Ref<TextConstruct> subtitle;
  Ref<nsIURI> link;
  std::string image;
  std::string icon;  // Stands in for a missing image.
  // The reader appends an entry when its element ends, or in recovery when the next item starts.
  std::vector<Ref<nsISupports>> items;
};

}  // namespace nalto::xml
