// How a command fails: it throws, and main prints the one line and exits with 1. Throw only from the
// command's own code; a listener notes what went wrong and returns, since no exception may cross an
// interface.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/component/runtime.h"

namespace nalto::host {

class Failure : public std::runtime_error {
 public:
  // "error 1001: the header names another video stream"
  Failure(uint32_t code, std::string_view words);

  // "error 0x80004005: cannot open the catalogue"
  Failure(Result result, std::string_view words);
};

// Throws if the result is a failure, adding to the words what the code means.
void Check(Result result, std::string_view words);

// Tells the user, on standard error, of something that does not stop the command.
void Notice(std::string_view words);

void LoadModules(Runtime& runtime, std::initializer_list<std::string_view> names);

}  // namespace nalto::host
