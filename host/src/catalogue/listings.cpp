/*
 * Prints catalogue objects as tab-separated lines on standard output. The three commands start the
 * catalogue service and walk the channels, a channel's entries or the history. Texts pass through
 * Field, which keeps a line whole. Lines printed before a failure stay printed, since Check throws
 * in the middle of a walk.
 */
#include "host/src/catalogue/listings.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "host/src/catalogue/lookup.h"
#include "host/src/failure.h"

namespace nalto::host {
namespace {

using namespace koborvan;

// Strangers write these texts: a control character must neither split the line nor reach the terminal.
template <class Object>
std::string Field(Object& object, Result (Object::*getter)(std::string&)) {
  // The getter's result is dropped: one that fails without writing leaves an empty field, and the
  // line keeps its tabs.
  std::string text;
  (object.*getter)(text);
  // iscntrl is undefined for negative values, hence the unsigned char. A title "A\tB\n" comes out
  // as "A B ", so its tab cannot pass for a separator.
  std::ranges::replace_if(
      text, [](unsigned char letter) { return std::iscntrl(letter); }, ' ');
  return text;
}

int32_t EntryCount(IOrvanChannel& channel) {
  int32_t count = 0;
  Check(channel.GetEntryCount(&count), "cannot count the channel's programmes");
  return count;
}

}  // namespace

void PrintChannel(IOrvanChannel& channel) {
  // Counted before the first write, so that a failure leaves no half line.
  const int32_t count = EntryCount(channel);
  std::cout << Field(channel, &IOrvanChannel::GetId) << '\t' << count << '\t'
            << Field(channel, &IOrvanChannel::GetTitle) << '\n';
}

void PrintEntry(IOrvanEntry& entry) {
  std::cout << Field(entry, &IOrvanEntry::GetId) << '\t' << Field(entry, &IOrvanEntry::GetTitle) << '\n';
}

void ListChannels(Runtime& runtime, const Options& options) {
  const Ref<IOrvanService> service = StartCatalogueService(runtime, options);
  int32_t count = 0;
  service->GetVisibleChannelCount(&count);
  for (int32_t index = 0; index < count; ++index) {
    Ref<IOrvanChannel> channel;
    Check(service->GetVisibleChannel(MakeVariant(index), channel.Out()), "cannot list the channels");
    PrintChannel(*channel);
  }
}

void ListEntries(Runtime& runtime, const Options& options, const std::string& channel_name) {
  const Ref<IOrvanChannel> channel = FindChannel(*StartCatalogueService(runtime, options), channel_name);
  // The count is read once, before the first entry is fetched; positions run from 0 to count - 1.
  for (int32_t position = 0, count = EntryCount(*channel); position < count; ++position) {
    Ref<IOrvanEntry> entry;
    Check(channel->GetEntry(MakeVariant(position), entry.Out()), "cannot list the programmes");
    // There is none for a programme whose details have not arrived.
    if (entry) PrintEntry(*entry);
  }
}

void ListHistory(Runtime& runtime, const Options& options) {
  int32_t count = 0;
  Ref<nsIArray> entries;
  Check(StartCatalogueService(runtime, options)
            ->QueryHistory(/*after=*/0, /*before=*/0, /*offset=*/0, /*limit=*/0, &count, entries.Out()),
        "cannot read the history");

  Ref<nsISimpleEnumerator> enumerator;
  entries->Enumerate(enumerator.Out());
  // The first GetNext that fails ends the walk; the count that the query filled in plays no part.
  for (Ref<nsISupports> element; Succeeded(enumerator->GetNext(element.Out()));) {
    const auto entry = Query<IOrvanEntry>(element);
    int32_t percent = 0;
    Check(entry->GetWatched(&percent), "cannot read the history");
    std::cout << Field(*entry, &IOrvanEntry::GetId) << '\t' << percent << "%\t"
              << Field(*entry, &IOrvanEntry::GetTitle) << '\n';
  }
}

}  // namespace nalto::host
