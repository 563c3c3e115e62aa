// Questions to the back end, one at a time. Make one search object for each line of questioning.
// docs/search.md describes the answers. All texts are UTF-8.
#pragma once

#include "koborvan/include/service.h"

namespace nalto {
struct nsIDOMDocument;
}

namespace nalto::koborvan {

inline constexpr std::string_view OrvanSearchContractId = CLIENT_CONTRACT("orvansearch;1");

// Any other code is the HTTP status of an answer that was not 200.
enum SearchFailureCode : uint32_t {
  SearchFailed = 0,  // No answer came, or it is not RDF/XML.
  SearchCancelled = 1,
  SearchTimedOut = 2,
};

// Exactly one of the two is called for each request that was started.
struct IOrvanSearchListener : nsISupports {
  static constexpr InterfaceId<IOrvanSearchListener> Iid{"8D2B6E95-3F70-41CA-B6D4-E19A05C7F328"};

  virtual Result SearchComplete() = 0;
  virtual Result SearchFailure(uint32_t code) = 0;
};

struct IOrvanSearch : nsISupports {
  static constexpr InterfaceId<IOrvanSearch> Iid{"CCE624E5-4924-404E-B16A-A5512657055D"};

  // The argument goes into the URL as it stands, so the caller escapes it. While a request runs these fail.
  virtual Result Search(std::string_view words) = 0;
  virtual Result Related(std::string_view id) = 0;
  virtual Result Similar(std::string_view id) = 0;
  virtual Result Detail(std::string_view id) = 0;

  // Asks any URL, in place of a request that runs. Without `reset` its triples join the earlier ones.
  virtual Result LoadUrl(std::string_view url, bool reset) = 0;
  virtual Result Cancel() = 0;

  // The last answer as a channel document; null if there has been none, or it could not be read.
  virtual Result GetResultDocument(nsIDOMDocument** document) = 0;
  // Opens the last request as a link, with IOrvanService::AddLink.
  virtual Result OpenResult(IOrvanOpenUrlCallback* callback) = 0;
  // Runs a SPARQL SELECT over the triples. The base may be empty.
  virtual Result Query(std::string_view sparql, std::string_view base_uri, nsIDOMDocument** results) = 0;

  // A change from inside a listener's call counts from the next notification on.
  virtual Result AddListener(IOrvanSearchListener* listener) = 0;
  virtual Result RemoveListener(IOrvanSearchListener* listener) = 0;
};

}  // namespace nalto::koborvan
