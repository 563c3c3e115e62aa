// The triples of a search's answers, kept in memory by the client's RDF store. Where the store cannot make
// something, the answer is Unexpected.
#pragma once

#include <string>
#include <string_view>

#include "platform/client/rdf/rdf_free_guard.h"
#include "platform/component/ref.h"

namespace nalto::koborvan {

class OrvanRdfModel {
 public:
  // Opens the store, but makes no model yet.
  Result Init(std::string_view storage_name);
  bool has_store() const { return world_ != nullptr; }

  // Starts afresh, without triples.
  Result Recreate();
  bool IsReady() const { return model_ != nullptr; }

  // Adds the triples of an RDF/XML text.
  Result Parse(std::string_view text);

  // The results in SparqlResultsFormat.
  Result Query(std::string_view sparql, std::string_view base_uri, std::string& results_text);

 private:
  Ref<IRdfStore> store_;
  std::string storage_name_;
  // Each is made through the one before it, and so freed before that.
  OwnedRdfWorld world_;
  OwnedRdfStorage storage_;
  OwnedRdfModel model_;
};

}  // namespace nalto::koborvan
