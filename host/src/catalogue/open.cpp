/*
 * Hands a link to the catalogue service and waits in the event loop until the callback has filled
 * one of three fields. The entry is looked at first, then the channel, then the error text.
 */
#include "host/src/catalogue/open.h"

#include "host/src/catalogue/listings.h"
#include "host/src/catalogue/load.h"
#include "host/src/catalogue/lookup.h"
#include "platform/component/event_loop.h"
#include "platform/component/implements.h"

namespace nalto::host {
namespace {

using namespace koborvan;

struct Outcome final : Implements<IOrvanOpenUrlCallback> {
  Result OnResult(IOrvanChannel* opened_channel, IOrvanEntry* opened_entry, OpenedKind kind,
                  std::string_view) override {
    // The kind decides which object is kept, so a channel that comes along with an entry is
    // ignored.
    if (kind == OpenedEntry) return Answer(&entry, opened_entry);
    return Answer(&channel, opened_channel);
  }
  Result OnError(std::string_view reason, std::string_view) override { return Answer(&error, reason); }

  Ref<IOrvanEntry> entry;
  Ref<IOrvanChannel> channel;
  std::string error;
};

}  // namespace

void Open(Runtime& runtime, const Options& options, const std::string& link) {
  const Ref<IOrvanService> service = StartCatalogueService(runtime, options);
  LoadModules(runtime, {"external_url"});
  const auto outcome = MakeRef<Outcome>();
  Check(service->OpenLink(link, outcome), "cannot open " + link);
  RunUntil([&] { return outcome->entry || outcome->channel || !outcome->error.empty(); });

  if (outcome->entry) return PrintEntry(*outcome->entry);
  if (outcome->channel) return PrintChannel(*outcome->channel);
  // Behind this prefix the text is a load reason in decimal: with "404" after it, stoul gives 404
  // and LoadFailure finds the words.
  if (outcome->error.starts_with(OpenErrorLoadPrefix)) {
    throw LoadFailure(std::stoul(outcome->error.substr(OpenErrorLoadPrefix.size())));
  }
  throw Failure(Result::Failure, link + " leads to no programme");
}

}  // namespace nalto::host
