// The owner of one of the RDF store's handles, which gives it back to the store when it ends. The store must
// outlive it.
#pragma once

#include <utility>

#include "platform/client/rdf/rdf_store.h"

namespace nalto {

template <class Handle, Result (IRdfStore::*Free)(Handle*)>
class RdfFreeGuard {
 public:
  RdfFreeGuard() = default;
  RdfFreeGuard(const RdfFreeGuard&) = delete;
  RdfFreeGuard& operator=(const RdfFreeGuard&) = delete;
  ~RdfFreeGuard() { Reset(); }

  operator Handle*() const { return handle_; }

  // Empties the guard and lends it as an out parameter: store->NewUri(world, text, uri.Out(store)).
  Handle** Out(IRdfStore* store) {
    Reset();
    store_ = store;
    return &handle_;
  }

  void Reset() {
    if (handle_) (store_->*Free)(std::exchange(handle_, nullptr));
  }

 private:
  IRdfStore* store_ = nullptr;
  Handle* handle_ = nullptr;
};

using OwnedRdfWorld = RdfFreeGuard<RdfWorld, &IRdfStore::FreeWorld>;
using OwnedRdfUri = RdfFreeGuard<RdfUri, &IRdfStore::FreeUri>;
using OwnedRdfStorage = RdfFreeGuard<RdfStorage, &IRdfStore::FreeStorage>;
using OwnedRdfModel = RdfFreeGuard<RdfModel, &IRdfStore::FreeModel>;
using OwnedRdfParser = RdfFreeGuard<RdfParser, &IRdfStore::FreeParser>;
using OwnedRdfQuery = RdfFreeGuard<RdfQuery, &IRdfStore::FreeQuery>;
using OwnedRdfQueryResults = RdfFreeGuard<RdfQueryResults, &IRdfStore::FreeQueryResults>;

}  // namespace nalto
