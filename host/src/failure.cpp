/*
 * Builds the text of each failure in the exception's constructor, so that whoever catches it has
 * only to print what(), and turns failed results into such exceptions.
 */
#include "host/src/failure.h"

#include <iostream>
#include <sstream>

namespace nalto::host {
namespace {

// The code prints as the stream prints its type, so a uint32_t of 1001 gives "error 1001: " and
// then the words.
template <class Code>
std::string ErrorLine(Code code, std::string_view words) {
  std::ostringstream line;
  line << "error " << code << ": " << words;
  return line.str();
}

}  // namespace

Failure::Failure(uint32_t code, std::string_view words) : runtime_error(ErrorLine(code, words)) {}

Failure::Failure(Result result, std::string_view words) : runtime_error(ErrorLine(result, words)) {}

void Check(Result result, std::string_view words) {
  if (Succeeded(result)) return;
  // The general failure says nothing that the words do not.
  throw Failure(result, std::string(words) + (result == Result::Failure ? "" : ": " + Describe(result)));
}

void Notice(std::string_view words) { std::cerr << "nalto: " << words << '\n'; }

// Loads in the order given and throws at the first failure, leaving the later names untried.
void LoadModules(Runtime& runtime, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (const Result result = runtime.LoadModule(name); Failed(result)) {
      throw Failure(result, "cannot load a module: " + runtime.load_error());
    }
  }
}

}  // namespace nalto::host
