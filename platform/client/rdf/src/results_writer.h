// Writes a query's bindings in the form of SparqlResultsFormat, which the library no longer knows.
#pragma once

#include <redland.h>

#include <string>
#include <vector>

namespace nalto {

// Uses the results up.
std::string WriteBindings(const std::vector<std::string>& variables, librdf_query_results* results);

}  // namespace nalto
