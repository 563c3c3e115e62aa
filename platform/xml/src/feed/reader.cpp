#include "platform/xml/src/feed/reader.h"

#include "platform/net/io_service.h"
#include "platform/xml/src/feed/characters.h"

namespace nalto::xml {
namespace {

using Attributes = std::span<const Attribute>;

// Publishers vary the scheme, case and ending of these URIs, so a part of each must do.
constexpr struct {
  std::string_view part, prefix;
} Vocabularies[] = {
    {"w3.org/2005/atom", "atom:"},
    {"purl.org/atom/ns", "atom:"},
    {"rss/1.0/modules/content", "content:"},
    {"purl.org/rss/1.0/modules", "other:"},
    {"purl.org/rss/1.0", ""},
    {"/rdf/simple/0.9", ""},
    {"rss_2.0/enc", ""},
    {"/mrss", "media:"},
    {"/dtds/podcast-1.0", "podcast:"},
};

enum class Field { Title, Subtitle, Link, Image, Icon, ItemTitle, Summary, Content };

// The elements whose text is wanted, by parent and name. A parent "item" is also an Atom entry, and "channel"
// an Atom feed.
constexpr struct {
  std::string_view parent, name;
  Field field;
} TextElements[] = {
    {"item", "title", Field::ItemTitle},
    {"item", "atom:title", Field::ItemTitle},
    {"item", "description", Field::Summary},
    {"item", "atom:summary", Field::Summary},
    {"item", "atom:content", Field::Content},
    {"item", "content:encoded", Field::Content},
    {"item", "podcast:summary", Field::Content},
    {"item", "media:description", Field::Content},
    {"channel", "title", Field::Title},
    {"channel", "atom:title", Field::Title},
    {"channel", "description", Field::Subtitle},
    {"channel", "atom:subtitle", Field::Subtitle},
    {"channel", "atom:tagline", Field::Subtitle},
    {"channel", "link", Field::Link},
    {"channel", "atom:logo", Field::Image},
    {"channel", "atom:icon", Field::Icon},
    {"image", "url", Field::Image},
};

std::string_view ValueOf(Attributes attributes, std::string_view local_name) {
  for (const auto& [name, value] : attributes) {
    if (name.local == local_name) return Trimmed(value);
  }
  return {};
}

void AppendEscaped(std::string_view text, std::string& markup) {
  for (const char letter : text) {
    if (letter == '<' || letter == '&' || letter == '"') {
      markup.append("&#").append(std::to_string(letter)).append(";");
    } else {
      markup += letter;
    }
  }
}

class Reader final : Events {
 public:
  Reader(nsIURI* base, Parser::Faults faults) : faults_(faults), open_{{"", base}} {}

  Ref<Feed> Read(std::string_view document) {
    Parser parser(Parser::Encoding::Utf8, this, faults_);
    if (Succeeded(parser.Push(document))) parser.Finish();
    return complete_ ? feed_ : nullptr;
  }

 private:
  struct Element {
    std::string name;
    Ref<nsIURI> base;
    size_t holder = 0;  // Where the item, channel or image stands that this element counts for.
  };

  // The element whose text is being gathered. Elements inside it become markup again.
  struct Capture {
    Field field;
    std::optional<Tags> tags;
    bool is_xhtml;
    int depth = 0;
    std::string text;
  };

  Result OnStart(const Name& name, Attributes attributes) override {
    const bool recovering = faults_ == Parser::Faults::Recovered;
    if (capture_ && !(recovering && EndsText(Normalised(name)))) return CaptureStart(name, attributes);
    if (capture_) EndCapture();
    if (open_.size() == 1) {
      if (name.local != "rss" && name.local != "feed" && name.local != "RDF") return Result::Failure;
      root_uri_ = name.uri;
      root_prefix_ = name.local == "feed" ? "atom:" : "";
    }

    Element element{Normalised(name), open_.back().base};
    if (const Ref<nsIURI> base = Resolve(ValueOf(attributes, "base"))) element.base = base;
    if (element.name == "item" && item_ && recovering) {
      // An item left open ends where the next begins, and what it still holds counts for neither.
      open_[open_item_].name = "other:item";
      feed_->items.emplace_back(std::move(item_));
    } else if (element.name == "item" && item_) {
      element.name = "other:item";
    }
    if (recovering) element.holder = IsHolder(element.name) ? open_.size() : open_.back().holder;
    open_.push_back(std::move(element));
    if (open_.back().name == "item") {
      item_ = MakeRef<FeedEntry>();
      open_item_ = open_.size() - 1;
    }
    const std::string_view parent = Parent();
    ReadAttributes(parent, open_.back().name, attributes);
    BeginCapture(parent, open_.back().name, attributes);
    return Result::Ok;
  }

  Result OnText(std::string_view text) override {
    if (capture_ && capture_->is_xhtml) {
      AppendEscaped(text, capture_->text);
    } else if (capture_) {
      capture_->text += text;
    }
    return Result::Ok;
  }

  Result OnEnd(const Name& name) override {
    if (capture_ && capture_->depth-- > 0) {
      capture_->text.append("</").append(name.local).append(">");
      return Result::Ok;
    }
    if (capture_) Store(*capture_);
    capture_.reset();
    if (open_.back().name == "item") feed_->items.emplace_back(std::move(item_));
    open_.pop_back();
    complete_ = open_.size() == 1;
    return complete_ ? Result::Abort : Result::Ok;
  }

  // Where a document was not well-formed, a text left open ends where an item's own element starts.
  static bool EndsText(std::string_view name) {
    return name == "item" || name == "enclosure" || name == "atom:link";
  }

  // Where a document was not well-formed, an element left open does not keep those inside it from their
  // item or channel.
  static bool IsHolder(std::string_view name) {
    return name == "item" || name == "other:item" || name == "channel" || name == "image";
  }

  std::string_view Parent() const {
    const Element& parent = open_.end()[-2];
    return faults_ == Parser::Faults::EndTheParse ? parent.name : open_[parent.holder].name;
  }

  // The elements inside the text stay open, and what they hold is read as if they stood anywhere else.
  void EndCapture() {
    Store(*capture_);
    open_.insert(open_.end(), capture_->depth, {"other:", open_.back().base, open_.back().holder});
    capture_.reset();
  }

  // The name with a prefix of our own for its vocabulary, and none for RSS.
  std::string Normalised(const Name& name) const {
    std::string normalised(PrefixOf(name));
    normalised += name.local;
    return normalised == "atom:entry" ? "item" : normalised == "atom:feed" ? "channel" : normalised;
  }

  std::string_view PrefixOf(const Name& name) const {
    if (name.uri.empty()) return name.prefix.empty() ? root_prefix_ : "other:";
    if (name.uri == root_uri_) return root_prefix_;
    const std::string uri = Lowered(name.uri);
    for (const auto& [part, prefix] : Vocabularies) {
      if (uri.find(part) != uri.npos) return prefix;
    }
    return "other:";
  }

  void ReadAttributes(std::string_view parent, std::string_view name, Attributes attributes) {
    const auto add = [&](std::vector<std::string>& urls, std::string_view attribute) {
      if (std::string url = ResolveSpec(ValueOf(attributes, attribute)); !url.empty()) {
        urls.push_back(std::move(url));
      }
    };
    const std::string_view relation = ValueOf(attributes, "rel");
    if (item_) {
      if (parent == "item" && name == "enclosure") {
        add(item_->enclosures, ValueOf(attributes, "url").empty() ? "resource" : "url");
      }
      if (parent == "item" && name == "atom:link" && relation == "enclosure") add(item_->enclosures, "href");
      if (name == "media:content" && ValueOf(attributes, "medium") != "image" &&
          !ValueOf(attributes, "type").starts_with("image/")) {
        add(item_->media, "url");
      }
    } else if (parent == "channel") {
      if (name == "podcast:image") feed_->icon = ResolveSpec(ValueOf(attributes, "href"));
      if (name == "atom:link" && !feed_->link && (relation.empty() || relation == "alternate")) {
        feed_->link = Resolve(ValueOf(attributes, "href"));
      }
    }
  }

  void BeginCapture(std::string_view parent, std::string_view name, Attributes attributes) {
    if (item_ && parent != "item") return;
    for (const auto& element : TextElements) {
      if (element.parent != parent || element.name != name) continue;
      const std::string_view type = ValueOf(attributes, "type");
      const bool is_title = element.field == Field::Title || element.field == Field::ItemTitle;
      capture_ = {element.field, is_title ? Tags::OnlyHtml : Tags::Any, type == "xhtml"};
      // Atom says when a text is HTML; in RSS any may be.
      if (name.starts_with("atom:") && type.find("html") == type.npos) capture_->tags.reset();
    }
  }

  Result CaptureStart(const Name& name, Attributes attributes) {
    std::string& markup = capture_->text.append("<").append(name.local);
    for (const Attribute& attribute : attributes) {
      markup.append(" ").append(attribute.name.local).append("=\"");
      AppendEscaped(attribute.value, markup);
      markup += '"';
    }
    markup += '>';
    ++capture_->depth;
    return Result::Ok;
  }

  // Of two texts for one field, the first counts.
  void Store(const Capture& capture) {
    const std::string_view text = Trimmed(capture.text);
    if (text.empty()) return;
    const auto keep = [&](Ref<TextConstruct>& place) {
      if (!place) place = MakeRef<TextConstruct>(text, capture.tags);
    };
    switch (capture.field) {
      case Field::Title:
        return keep(feed_->title);
      case Field::Subtitle:
        return keep(feed_->subtitle);
      case Field::ItemTitle:
        return keep(item_->title);
      case Field::Summary:
        return keep(item_->summary);
      case Field::Content:
        return keep(item_->content);
      case Field::Link:
        feed_->link = Resolve(text);
        return;
      case Field::Image:
        feed_->image = ResolveSpec(text);
        return;
      case Field::Icon:
        feed_->icon = ResolveSpec(text);
        return;
    }
  }

  Ref<nsIURI> Resolve(std::string_view url) const {
    Ref<nsIURI> uri;
    if (!url.empty()) NewUri(url, open_.back().base, uri.Out());
    return uri;
  }

  std::string ResolveSpec(std::string_view url) const {
    std::string spec;
    if (const Ref<nsIURI> uri = Resolve(url)) uri->GetSpec(spec);
    return spec;
  }

  const Parser::Faults faults_;
  const Ref<Feed> feed_ = MakeRef<Feed>();
  Ref<FeedEntry> item_;
  std::vector<Element> open_;  // The first stands for the document.
  size_t open_item_ = 0;       // Where item_ stands in open_.
  std::optional<Capture> capture_;
  std::string root_uri_;
  std::string_view root_prefix_;
  bool complete_ = false;
};

}  // namespace

Ref<Feed> ReadFeed(std::string_view document, nsIURI* base, Parser::Faults faults) {
  return Reader(base, faults).Read(document);
}

}  // namespace nalto::xml
