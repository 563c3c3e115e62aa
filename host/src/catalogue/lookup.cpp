/*
 * Starts the catalogue and gives access to its service, then resolves what the user typed into a
 * channel or an entry. StartCatalogue must come before GetService, since it loads the modules and
 * readies the database.
 */
#include "host/src/catalogue/lookup.h"

#include "host/src/catalogue/start_up.h"
#include "host/src/failure.h"
#include "platform/component/managers.h"
#include "platform/component/text.h"

namespace nalto::host {

using namespace koborvan;

Ref<IOrvanService> StartCatalogueService(Runtime& runtime, const Options& options) {
  StartCatalogue(runtime, options);
  Ref<IOrvanService> service;
  Check(GetService(OrvanServiceContractId, service), "cannot start the catalogue");
  return service;
}

Ref<IOrvanChannel> FindChannel(IOrvanService& service, const std::string& id_or_urn) {
  Ref<IOrvanChannel> channel;
  Check(service.GetChannel(MakeVariant(ToUtf16(id_or_urn)), channel.Out()), "cannot look the channel up");
  // A lookup that succeeds with a null pointer means that nothing matches, which is told apart
  // from a lookup that fails.
  if (channel) return channel;
  throw Failure(Result::NotAvailable, "there is no channel " + id_or_urn + " (see nalto channels)");
}

Ref<IOrvanEntry> FindEntry(IOrvanService& service, const std::string& id_or_urn) {
  Ref<IOrvanEntry> entry;
  Check(service.GetEntry(id_or_urn, entry.Out()), "cannot look the programme up");
  if (entry) return entry;
  throw Failure(Result::NotAvailable, "there is no programme " + id_or_urn + " (see nalto entries)");
}

}  // namespace nalto::host
