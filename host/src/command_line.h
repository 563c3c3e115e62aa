// Turns the program's arguments into a command to run.
#pragma once

#include <functional>
#include <variant>

#include "host/src/options.h"

namespace nalto::host {

enum ExitStatus { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

struct Invocation {
  Options options;
  // Loads the modules that it needs, and throws a Failure if it fails.
  std::function<void(Runtime&, const Options&)> command;
};

// Gives an exit status instead when it has printed the help or a complaint.
std::variant<Invocation, ExitStatus> ParseCommandLine(int argc, const char* const* argv);

}  // namespace nalto::host
