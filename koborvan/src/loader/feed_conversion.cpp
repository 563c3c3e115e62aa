/*
 * Writes a programme record for each distinct enclosure in a feed, then one channel record that
 * lists them in feed order. CommitFeed first derives from the URI the names that the IDs and URNs
 * share, then gathers the items, and builds and commits them one by one. The channel comes last,
 * when its list is complete. The helpers turn parts that the feed lacks into empty strings or
 * absent values, so most gaps in an item do not stop the conversion.
 */
#include "koborvan/src/loader/feed_conversion.h"

#include <cstring>
#include <new>

#include "koborvan/src/utilities/identifiers.h"
#include "platform/component/text.h"

namespace nalto::koborvan {
namespace {

// Its pictures are invisible, and only count the readers.
constexpr const char* FeedTrackerHost = NALTO_FEED_TRACKER_HOST;

// What the IDs and URNs of one feed are made of.
struct FeedNames {
  std::string spec;
  std::string host;
  std::string channel_id;
};

// Calls `visit` with each element until it answers false.
template <class Visit>
Result ForEach(nsIArray* array, Visit visit) {
  // A null array and one that cannot be enumerated both answer Unexpected, while an early stop by
  // the visitor answers Ok.
  Ref<nsISimpleEnumerator> elements;
  if (!array || Failed(array->Enumerate(elements.Out()))) return Result::Unexpected;
  for (;;) {
    bool more = false;
    TRY(elements->HasMoreElements(&more));
    if (!more) return Result::Ok;
    Ref<nsISupports> element;
    TRY(elements->GetNext(element.Out()));
    if (!visit(element)) return Result::Ok;
  }
}

// What a getter of the feed's object model gives, which may be null.
template <class Owner, class Part>
Ref<Part> Get(Owner& owner, Result (Owner::*getter)(Part**)) {
  Ref<Part> part;
  (owner.*getter)(part.Out());
  return part;
}

std::string PlainText(nsIFeedTextConstruct* construct) {
  std::u16string text;
  if (construct) construct->PlainText(text);
  return ToUtf8(text);
}

std::string UrlOf(nsIPropertyBag2* bag) { return Lookup<std::string>(bag, FeedUrlKey).value_or(""); }

std::string EnclosureUrl(nsIFeedEntry& item) {
  Ref<nsIPropertyBag2> first;
  // Passes over enclosures that are not property bags and stops at the first one that is.
  ForEach(Get(item, &nsIFeedEntry::GetEnclosures), [&](nsISupports* enclosure) {
    first = Query<nsIPropertyBag2>(enclosure);
    return !first;
  });
  return UrlOf(first);
}

size_t FindIgnoringCase(const std::string& text, const char* wanted) {
  const char* const found = strcasestr(text.c_str(), wanted);
  return found ? found - text.c_str() : std::string::npos;
}

// The source of the first picture in the summary's markup.
std::optional<std::string> Thumbnail(nsIFeedTextConstruct* summary) {
  constexpr size_t None = std::string::npos;
  constexpr const char* Source = " src=";
  std::u16string wide;
  if (summary) summary->GetText(wide);
  const std::string markup = ToUtf8(wide);

  const size_t picture = FindIgnoringCase(markup, "img ");
  if (picture == None) return std::nullopt;
  const size_t source = FindIgnoringCase(markup, Source);
  if (source == None || source < picture) return std::nullopt;
  // In img src="a.png" the picture is found at 0 and the source at 3, since both searches share
  // the space, which puts the quote at 8. The matching quote is at 14, so the URL is the five
  // characters from 9.
  const size_t quote = source + std::strlen(Source);
  const size_t end = markup.find(markup[quote], quote + 1);
  if (end == None) return std::nullopt;

  std::string url = markup.substr(quote + 1, end - quote - 1);
  if (FindIgnoringCase(url, FeedTrackerHost) != None) return std::nullopt;
  return url;
}

Result MakeItemRecord(nsIFeedEntry& item, const FeedNames& names, const std::string& enclosure,
                      Record& record) {
  std::string escaped;
  TRY(EscapeIdentifier(enclosure, escaped));
  const auto summary = Get(item, &nsIFeedEntry::GetSummary);

  // The channel's ID is part of the programme's, so the same enclosure in two feeds makes two
  // programmes.
  record.values["video|id"] = names.channel_id + "#video=" + escaped;
  record.values["title"] = PlainText(Get(item, &nsIFeedEntry::GetTitle));
  record.values["description"] = PlainText(summary);
  record.values["enclosure"] = enclosure;
  if (auto thumbnail = Thumbnail(summary)) record.values["thumbnail|url"] = std::move(*thumbnail);
  return BuildUrn(names.host, "feedentry", enclosure, record.values["video|urn"]);
}

Result MakeChannelRecord(nsIFeed& feed, const FeedNames& names, Record& record) {
  record.values["channel|id"] = names.channel_id;
  record.values["url"] = names.spec;
  record.values["title"] = PlainText(Get(feed, &nsIFeed::GetTitle));
  record.values["description"] = PlainText(Get(feed, &nsIFeed::GetSubtitle));
  if (const auto image = Get(feed, &nsIFeed::GetImage)) record.values["logo|active"] = UrlOf(image);
  if (const auto link = Get(feed, &nsIFeed::GetLink)) TRY(link->GetSpec(record.values["overlayURI"]));
  return BuildUrn(names.host, "feedchannel", names.spec, record.values["channel|urn"]);
}

}  // namespace

Result CommitFeed(nsIFeed& feed, nsIURI& uri, RecordWriter& writer) try {
  FeedNames names;
  TRY(uri.GetSpec(names.spec));
  TRY(uri.GetHost(names.host));
  // The channel's ID is the feed prefix followed by the escaped URI, so loading the same URI again
  // updates the same programmes and does not add new ones.
  TRY(EscapeIdentifier(names.spec, names.channel_id));
  names.channel_id.insert(0, FeedIdPrefix);

  std::vector<Ref<nsIFeedEntry>> items;
  TRY(ForEach(Get(feed, &nsIFeed::GetItems), [&](nsISupports* item) {
    items.push_back(Query<nsIFeedEntry>(item));
    return true;
  }));

  Record channel;
  Result outcome = Result::Ok;
  std::unordered_set<std::string> enclosures;
  for (nsIFeedEntry* item : items) {
    // An item that is not an nsIFeedEntry ends the conversion before the channel is written,
    // though programmes already committed stay.
    if (!item) return Result::Unexpected;
    const std::string enclosure = EnclosureUrl(*item);
    // Enclosures A, B, A give two programmes: the second A would get the same ID as the first, so
    // it is dropped.
    if (enclosure.empty() || !enclosures.insert(enclosure).second) continue;

    Record record;
    TRY(MakeItemRecord(*item, names, enclosure, record));
    // Listed before its commit is tried, so the channel names the programme even if that commit
    // fails.
    channel.entry_ids.push_back(record.values["video|id"]);
    if (const Result committed = writer.CommitEntry(record); Failed(committed)) outcome = committed;
    // Every further item would wait for the lock just as long.
    if (outcome == Result::StorageBusy) return outcome;
  }

  // Only now is entry_ids complete. A failure from here on is returned in place of an item's
  // earlier one.
  TRY(MakeChannelRecord(feed, names, channel));
  TRY(writer.CommitChannel(channel));
  return outcome;
} catch (const std::bad_alloc&) {
  return Result::OutOfMemory;
}

}  // namespace nalto::koborvan
