/*
 * Starts a child process with its output sent to files, and collects its status, text and resource
 * use when it ends. The child cannot block on a full pipe, and the files are read after it has
 * ended. A pid_ of 0 marks a child that has been waited for, which the destructor then leaves
 * alone.
 */
#include "platform/testing/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "platform/component/runtime.h"

namespace nalto::test {

Program::Program(std::vector<std::string> command) {
  // Joining an absolute path to the folder yields that path itself, so such a command stays as it
  // is.
  if (const auto own = InstallFolder() / "bin" / command.at(0); exists(own)) command[0] = own;
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  // The pointers lead into the strings of command, so command[0] has to be settled before this.
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (outputs_ / "out").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (outputs_ / "err").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  const int error = posix_spawnp(&pid_, arguments[0], &files, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw std::runtime_error("cannot start " + command[0]);
}

Program::~Program() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ProgramOutput Program::Wait() {
  int status = 0;
  rusage usage{};
  wait4(std::exchange(pid_, 0), &status, 0, &usage);
  // A child ended by SIGKILL, signal 9, reports 137.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(outputs_ / "out"),
          ReadFile(outputs_ / "err"), usage};
}

ProgramOutput Program::Kill(int signal) {
  // A pid of 0 would send the signal to the test's own process group.
  if (pid_ == 0) throw std::logic_error("the program has ended already");
  kill(pid_, signal);
  return Wait();
}

}  // namespace nalto::test
