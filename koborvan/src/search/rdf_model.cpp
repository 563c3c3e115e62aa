#include "koborvan/src/search/rdf_model.h"

#include "platform/component/managers.h"

namespace nalto::koborvan {
namespace {

Result Made(Result result) { return Failed(result) ? Result::Unexpected : Result::Ok; }

}  // namespace

Result OrvanRdfModel::Init(std::string_view storage_name) {
  storage_name_ = storage_name;
  TRY(Made(GetService(RdfStoreContractId, store_)));
  TRY(Made(store_->NewWorld(world_.Out(store_))));
  return store_->OpenWorld(world_);
}

Result OrvanRdfModel::Recreate() {
  if (!has_store()) return Result::Unexpected;
  model_.Reset();
  TRY(Made(store_->NewStorage(world_, "hashes", storage_name_, "hash-type='memory'", storage_.Out(store_))));
  return Made(store_->NewModel(world_, storage_, /*options=*/"", model_.Out(store_)));
}

Result OrvanRdfModel::Parse(std::string_view text) {
  if (!IsReady()) TRY(Recreate());
  OwnedRdfParser parser;
  OwnedRdfUri base;
  TRY(Made(store_->NewParser(world_, parser.Out(store_))));
  TRY(Made(store_->NewUri(world_, "default", base.Out(store_))));
  return store_->ParseStringIntoModel(parser, text, base, model_);
}

Result OrvanRdfModel::Query(std::string_view sparql, std::string_view base_uri, std::string& results_text) {
  OwnedRdfUri base;
  OwnedRdfQuery query;
  OwnedRdfQueryResults results;
  OwnedRdfUri format;
  if (!base_uri.empty()) TRY(Made(store_->NewUri(world_, base_uri, base.Out(store_))));
  TRY(Made(store_->NewQuery(world_, "sparql", sparql, base, query.Out(store_))));
  TRY(Made(store_->ExecuteQuery(model_, query, results.Out(store_))));
  TRY(Made(store_->NewUri(world_, SparqlResultsFormat, format.Out(store_))));
  return store_->ResultsToString(results, format, results_text);
}

}  // namespace nalto::koborvan
