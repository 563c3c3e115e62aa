// Running other programs from a test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/testing/files.h"

namespace nalto::test {

struct ProgramOutput {
  int status;  // The exit status, or 128 plus the signal that ended it.
  std::string out;
  std::string err;
  rusage usage;
};

// A running program, which is killed if nobody has waited for it. A name without a slash is looked up in the
// build's bin/ folder and then on the search path.
class Program {
 public:
  explicit Program(std::vector<std::string> command);
  ~Program();

  pid_t pid() const { return pid_; }

  ProgramOutput Wait();
  ProgramOutput Kill(int signal = SIGKILL);

 private:
  TempFolder outputs_;
  pid_t pid_ = 0;
};

inline ProgramOutput RunProgram(std::vector<std::string> command) {
  return Program(std::move(command)).Wait();
}

}  // namespace nalto::test
