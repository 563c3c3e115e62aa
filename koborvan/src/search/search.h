// The search. An answer becomes both a result document and triples. A request that has been cancelled is
// forgotten at once; all that is left of it is the failure that the listeners hear when it ends.
#pragma once

#include <string>

#include "koborvan/include/search.h"
#include "koborvan/src/search/rdf_model.h"
#include "koborvan/src/service/listener_array.h"
#include "platform/component/implements.h"
#include "platform/net/channel.h"
#include "platform/xml/dom.h"

namespace nalto::koborvan {

class OrvanSearch final : public ImplementsAtomic<IOrvanSearch, nsIStreamListener> {
 public:
  // Without preferences or an RDF store the search is made all the same, but refuses to work.
  OrvanSearch();

  Result Search(std::string_view words) override;
  Result Related(std::string_view id) override;
  Result Similar(std::string_view id) override;
  Result Detail(std::string_view id) override;
  Result LoadUrl(std::string_view url, bool reset) override;
  Result Cancel() override;
  Result GetResultDocument(nsIDOMDocument** document) override { return result_document_.CopyTo(document); }
  Result OpenResult(IOrvanOpenUrlCallback* callback) override;
  Result Query(std::string_view sparql, std::string_view base_uri, nsIDOMDocument** results) override;
  Result AddListener(IOrvanSearchListener* listener) override { return listeners_.Add(listener); }
  Result RemoveListener(IOrvanSearchListener* listener) override { return listeners_.Remove(listener); }

  Result OnStartRequest(nsIRequest*, nsISupports*) override { return Result::Ok; }
  Result OnDataAvailable(nsIRequest* request, nsISupports* context, nsIInputStream* stream, uint64_t offset,
                         uint32_t count) override;
  Result OnStopRequest(nsIRequest* request, nsISupports* context, Result status) override;

 private:
  Result AskBackend(std::string_view path_template, std::string_view argument);
  Result Send(nsIChannel* channel);
  Result TakeAnswer();
  Result NotifyComplete();
  Result NotifyFailure(uint32_t code);

  OrvanRdfModel model_;
  Ref<nsIURI> last_uri_;
  Ref<nsIChannel> running_;
  std::string response_;
  Ref<nsIDOMDocument> result_document_;
  std::string client_id_;
  ListenerArray<IOrvanSearchListener> listeners_;
};

}  // namespace nalto::koborvan
