// The life of the platform within a program: start-up, loading modules, and shutdown.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component/module.h"

namespace nalto {

class ObserverService;

// What the program tells the platform layers about where they work.
struct RuntimeSettings {
  std::filesystem::path profile;  // The profile folder.
  std::filesystem::path store;    // Where the content-delivery service finds streams.
  std::filesystem::path ca_file;  // The one certificate authority to trust; empty for the system's.
};

// One exists at a time, and the thread that makes it is the main thread. Every reference to an object of a
// module must be gone before the runtime is destroyed.
class Runtime {
 public:
  explicit Runtime(RuntimeSettings settings = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Loads <name>.so from the module folder and registers its components. Loading it again does nothing.
  Result LoadModule(std::string_view name);

  // Why the last LoadModule failed, in the dynamic linker's words.
  const std::string& load_error() const { return load_error_; }

  // Registers a module that is linked into the program.
  Result RegisterModule(ModuleEntry entry, const char* location = "");

  // Announces ShutdownTopic, runs the work that is still posted, cancels all timers, and lets go of every
  // observer, factory and service. The destructor does it if the program has not.
  void Shutdown();

 private:
  struct Library;

  Ref<ObserverService> observers_;
  std::vector<Library> libraries_;
  std::string load_error_;
};

const RuntimeSettings& Settings();

// The folder that holds bin/, lib/ with the modules, and share/.
std::filesystem::path InstallFolder();

}  // namespace nalto
