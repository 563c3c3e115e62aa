// The feed sniffer and the feed processor.
#include <new>

#include "platform/net/http_channel.h"
#include "platform/xml/src/components.h"
#include "platform/xml/src/feed/characters.h"
#include "platform/xml/src/feed/markup.h"
#include "platform/xml/src/feed/reader.h"

namespace nalto::xml {
namespace {

// A feed is held whole, and a small compressed response can unpack to any size.
constexpr size_t LargestFeed = 256 * 1024 * 1024;

class FeedSniffer final : public Implements<nsIContentSniffer> {
 public:
  Result GetMIMETypeFromContent(std::string_view data, std::string& type) override {
    type.clear();
    const std::string text = DecodeDocument(std::string(data), {});
    const std::optional<std::string_view> tag = RootTag(text);
    // A piece of a byte-order mark looks like text.
    if (!tag || data.size() < sizeof "<rss") return Result::NotAvailable;

    std::string_view name = tag->substr(0, tag->find_first_of(" \t\r\n/"));
    name.remove_prefix(name.find(':') + 1);
    const auto mentions = [&](std::string_view part) { return tag->find(part) != std::string_view::npos; };
    if (name == "rss" || name == "feed" ||
        (name == "RDF" && (mentions("purl.org/rss/1.0") || mentions("/rdf/simple/0.9")))) {
      type = MaybeFeedType;
    }
    return Result::Ok;
  }
};

class FeedResult final : public Implements<nsIFeedResult> {
 public:
  explicit FeedResult(Ref<Feed> feed) : feed_(std::move(feed)) {}

  Result GetDoc(nsIFeed** feed) override { return feed_.CopyTo(feed); }

 private:
  const Ref<Feed> feed_;
};

class FeedProcessor final : public Implements<nsIFeedProcessor> {
 public:
  Result SetListener(nsIFeedResultListener* listener) override { return Answer(&listener_, listener); }
  Result ParseAsync(nsIURI* uri) override { return Answer(&base_, uri); }
  Result OnStartRequest(nsIRequest*, nsISupports*) override { return Result::Ok; }

  Result OnDataAvailable(nsIRequest*, nsISupports*, nsIInputStream* stream, uint64_t, uint32_t count) override
      try {
    return body_.size() + count > LargestFeed ? Result::OutOfMemory : AppendFromStream(stream, count, body_);
  } catch (const std::bad_alloc&) {
    return Result::OutOfMemory;
  }

  Result OnStopRequest(nsIRequest* request, nsISupports*, Result status) override {
    const Ref<nsIFeedResultListener> listener = std::move(listener_);
    if (!listener) return Result::NotInitialized;
    return listener->HandleResult(MakeRef<FeedResult>(Succeeded(status) ? Read(request) : nullptr));
  }

 private:
  Ref<Feed> Read(nsIRequest* request) try {
    std::string content_type;
    if (const auto http = Query<nsIHttpChannel>(request)) {
      http->GetResponseHeader("Content-Type", content_type);
    }
    // Each step lets go of the text before it.
    std::string text = DecodeDocument(std::move(body_), content_type);
    Repair(text).swap(text);
    if (Ref<Feed> feed = ReadFeed(text, base_, Parser::Faults::EndTheParse)) return feed;
    // Many feeds keep the habits of HTML: tags left open, end tags that close nothing, values without quotes.
    // The readers that people use show them all the same.
    Balance(text).swap(text);
    return ReadFeed(text, base_, Parser::Faults::Recovered);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }

  Ref<nsIFeedResultListener> listener_;
  Ref<nsIURI> base_;
  std::string body_;
};

}  // namespace

constexpr Constructor NewFeedSniffer = Construct<FeedSniffer>;
constexpr Constructor NewFeedProcessor = Construct<FeedProcessor>;

}  // namespace nalto::xml
