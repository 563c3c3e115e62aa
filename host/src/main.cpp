// The nalto program stands where a user interface would: it loads the modules, passes its arguments to their
// interfaces, and prints what their listeners report.
#include <iostream>

#include "host/src/command_line.h"
#include "host/src/failure.h"

int main(int argc, char** argv) try {
  using namespace nalto::host;

  const auto parsed = ParseCommandLine(argc, argv);
  if (const auto* status = std::get_if<ExitStatus>(&parsed)) return *status;

  const auto& [options, command] = std::get<Invocation>(parsed);
  nalto::Runtime runtime(options.settings);
  command(runtime, options);
  return ExitSuccess;
} catch (const nalto::host::Failure& failure) {
  std::cerr << failure.what() << '\n';
  return nalto::host::ExitFailure;
} catch (const std::exception& error) {
  std::cerr << "error: " << error.what() << '\n';
  return nalto::host::ExitFailure;
}
