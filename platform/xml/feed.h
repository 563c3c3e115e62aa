// Recognising and reading RSS 0.9x, 1.0 and 2.0 and Atom feeds. The processor makes its URIs with the IO
// service, so the module "xml" needs "net" beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/array.h"
#include "platform/component/value_bag.h"
#include "platform/net/channel.h"

namespace nalto {

inline constexpr std::string_view FeedSnifferContractId = PLATFORM_CONTRACT("browser/feeds/sniffer;1");
inline constexpr std::string_view MaybeFeedType = "application/vnd.mozilla.maybe.feed";

struct nsIContentSniffer : nsISupports {
  static constexpr InterfaceId<nsIContentSniffer> Iid{"A5772D1B-FC63-495E-A169-96E8D3311AF0"};

  // MaybeFeedType if a body that starts with these bytes has a feed's root element; otherwise an empty text.
  // NotAvailable if they end too soon to tell.
  virtual Result GetMIMETypeFromContent(std::string_view data, std::string& type) = 0;
};

struct nsIFeedTextConstruct : nsISupports {
  static constexpr InterfaceId<nsIFeedTextConstruct> Iid{"F3B60A74-29CD-4815-A7E3-B84E5C12D906"};

  // The text as the feed gives it, which may be HTML, and the same without markup.
  virtual Result GetText(std::u16string& text) = 0;
  virtual Result PlainText(std::u16string& text) = 0;
};

// The key under which the bag of an enclosure or an image holds its absolute URL.
inline constexpr std::u16string_view FeedUrlKey = u"url";

// Here and in nsIFeed, what the feed does not give is null.
struct nsIFeedEntry : nsISupports {
  static constexpr InterfaceId<nsIFeedEntry> Iid{"31BFD5B4-8FF5-4BFD-A8CB-B3DFBD4F0A5B"};

  virtual Result GetTitle(nsIFeedTextConstruct** title) = 0;
  virtual Result GetSummary(nsIFeedTextConstruct** summary) = 0;
  virtual Result GetEnclosures(nsIArray** enclosures) = 0;  // Of nsIPropertyBag2.
};

struct nsIFeed : nsISupports {
  static constexpr InterfaceId<nsIFeed> Iid{"3B8AAE33-80E2-4EFA-99C8-A6C5B99F76EA"};

  virtual Result GetTitle(nsIFeedTextConstruct** title) = 0;
  virtual Result GetSubtitle(nsIFeedTextConstruct** subtitle) = 0;
  virtual Result GetLink(nsIURI** link) = 0;
  virtual Result GetImage(nsIPropertyBag2** image) = 0;
  virtual Result GetItems(nsIArray** items) = 0;  // Of nsIFeedEntry; never null.
};

struct nsIFeedResult : nsISupports {
  static constexpr InterfaceId<nsIFeedResult> Iid{"6C19E4D2-A780-4B93-8F56-02D7B3A9C5E8"};

  // Null when the request failed, or its body broke off or was no feed.
  virtual Result GetDoc(nsIFeed** feed) = 0;
};

struct nsIFeedResultListener : nsISupports {
  static constexpr InterfaceId<nsIFeedResultListener> Iid{"4D2EBE88-36EB-4E20-BCD1-997B3C1F24CE"};

  virtual Result HandleResult(nsIFeedResult* result) = 0;
};

inline constexpr std::string_view FeedProcessorContractId = PLATFORM_CONTRACT("feed-processor;1");

// Reads one feed as the listener of its request. From OnStopRequest it calls its own listener, exactly once,
// lets go of it, and passes on its answer.
struct nsIFeedProcessor : nsIStreamListener {
  static constexpr InterfaceId<nsIFeedProcessor, nsIStreamListener> Iid{
      "8A0B2908-21B0-45D7-B14D-30DF0F92AFC7"};

  virtual Result SetListener(nsIFeedResultListener* listener) = 0;

  // Makes the processor ready to listen. Relative URLs in the feed are resolved against the URI.
  virtual Result ParseAsync(nsIURI* uri) = 0;
};

}  // namespace nalto
