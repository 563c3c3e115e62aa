// The client's RDF store, in the module "rdf": triples in memory, an RDF/XML parser and SPARQL, behind
// handles. Each handle goes back through the Free call of its kind, the world last. A call that cannot make
// its handle gives null and a failure. No text that is parsed can make the store read a file or a URL, and
// its warnings go to the console.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

struct RdfWorld;
struct RdfUri;
struct RdfStorage;
struct RdfModel;
struct RdfParser;
struct RdfQuery;
struct RdfQueryResults;

inline constexpr std::string_view RdfStoreContractId = CLIENT_CONTRACT("cpp_redland;1");

// The one form in which results are written; docs/search.md describes it.
inline constexpr std::string_view SparqlResultsFormat =
    "http://www.w3.org/TR/2004/WD-rdf-sparql-XMLres-20041221/";

struct IRdfStore : nsISupports {
  static constexpr InterfaceId<IRdfStore> Iid{"4AFA78ED-ECD0-460C-98D4-39C976FA95D4"};

  virtual Result NewWorld(RdfWorld** world) = 0;
  virtual Result FreeWorld(RdfWorld* world) = 0;
  virtual Result OpenWorld(RdfWorld* world) = 0;

  virtual Result NewUri(RdfWorld* world, std::string_view text, RdfUri** uri) = 0;
  virtual Result FreeUri(RdfUri* uri) = 0;

  virtual Result NewModel(RdfWorld* world, RdfStorage* storage, std::string_view options,
                          RdfModel** model) = 0;
  virtual Result FreeModel(RdfModel* model) = 0;
  virtual Result ExecuteQuery(RdfModel* model, RdfQuery* query, RdfQueryResults** results) = 0;

  virtual Result NewStorage(RdfWorld* world, std::string_view kind, std::string_view name,
                            std::string_view options, RdfStorage** storage) = 0;
  // Closes it too.
  virtual Result FreeStorage(RdfStorage* storage) = 0;

  // For RDF/XML.
  virtual Result NewParser(RdfWorld* world, RdfParser** parser) = 0;
  virtual Result FreeParser(RdfParser* parser) = 0;
  // A text that fails may have added some of its triples.
  virtual Result ParseStringIntoModel(RdfParser* parser, std::string_view text, RdfUri* base,
                                      RdfModel* model) = 0;

  // The base may be null.
  virtual Result NewQuery(RdfWorld* world, std::string_view language, std::string_view text, RdfUri* base,
                          RdfQuery** query) = 0;
  virtual Result FreeQuery(RdfQuery* query) = 0;

  // NotImplemented for another format, or for a query that is not a SELECT.
  virtual Result ResultsToString(RdfQueryResults* results, RdfUri* format, std::string& text) = 0;
  virtual Result FreeQueryResults(RdfQueryResults* results) = 0;
};

}  // namespace nalto
