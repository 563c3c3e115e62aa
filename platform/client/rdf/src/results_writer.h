// Writes a query's bindings in the form of SparqlResultsFormat, which the library no longer knows.
#pragma once

#include <redland.h>

#include <string>

namespace nalto {

// Uses the results up.
std::string WriteBindings(librdf_query_results* results);

}  // namespace nalto
