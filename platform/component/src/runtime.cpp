/*
 * Brings the platform up, loads modules into the registry and takes everything down in order. The
 * constructor starts the event loop before it registers the timer, clock and observer service.
 * Shutdown releases the objects while the module libraries are still open, since their destructors
 * may run code from there.
 */
#include "platform/component/runtime.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/component/event_loop.h"
#include "platform/component/owned.h"
#include "platform/component/src/lifetime.h"
#include "platform/component/src/observer_service.h"
#include "platform/component/src/registry.h"

namespace nalto {
namespace {

RuntimeSettings current_settings;

// Enough for what shutdown sets off to settle, yet work that keeps posting itself cannot hold the program.
void RunRemainingWork() {
  constexpr int MaxTurns = 32;
  for (int turn = 0; turn < MaxTurns; ++turn) RunOneTurn();
}

}  // namespace

struct Runtime::Library {
  std::string name;
  Owned<void, dlclose> handle;
};

Runtime::Runtime(RuntimeSettings settings) : observers_(MakeRef<ObserverService>()) {
  current_settings = std::move(settings);
  StartEventLoop();
  RegisterTimeComponents();
  ServiceManager().RegisterService(ObserverServiceContractId, observers_);
}

Runtime::~Runtime() {
  Shutdown();
  while (!libraries_.empty()) libraries_.pop_back();
}

Result Runtime::LoadModule(std::string_view name) {
  if (std::ranges::count(libraries_, name, &Library::name) > 0) return Result::Ok;

  const std::filesystem::path file = InstallFolder() / "lib" / (std::string(name) + ".so");
  // RTLD_LOCAL keeps each module's symbols to itself, so all of them can export the same entry
  // name.
  Owned<void, dlclose> handle(dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL));
  void* const entry = handle ? dlsym(handle.get(), "NSGetModule") : nullptr;
  if (!entry) {
    // Copied before the handle closes, which could replace the linker's message.
    load_error_ = dlerror();
    return Result::NotAvailable;
  }
  libraries_.push_back({std::string(name), std::move(handle)});
  return RegisterModule(reinterpret_cast<ModuleEntry>(entry), file.c_str());
}

Result Runtime::RegisterModule(ModuleEntry entry, const char* location) {
  // The pointer is empty once Shutdown has begun, so nothing can be registered from then on.
  if (!observers_) return Result::NotAvailable;
  Ref<nsIModule> module;
  TRY(entry(&ComponentManager(), location, module.Out()));
  return module->RegisterSelf(&ComponentManager());
}

void Runtime::Shutdown() {
  // Taking the pointer out makes a second call, such as the destructor's, return at once.
  const Ref<ObserverService> observers = std::move(observers_);
  if (!observers) return;

  observers->NotifyObservers(nullptr, ShutdownTopic, {});
  CancelAllTimers();
  RunRemainingWork();
  observers->RemoveAll();
  Registry::Get().Clear();
  // Destructors run by Clear may have posted more work.
  RunRemainingWork();
  StopEventLoop();
  // Catches timers armed since the first pass. With the loop stopped, Init refuses to arm new
  // ones.
  CancelAllTimers();
}

const RuntimeSettings& Settings() { return current_settings; }

// Finds the binary that contains current_settings and goes up two levels: /opt/app/lib/x.so gives
// /opt/app.
std::filesystem::path InstallFolder() {
  Dl_info this_library{};
  dladdr(&current_settings, &this_library);
  return std::filesystem::absolute(this_library.dli_fname).parent_path().parent_path();
}

}  // namespace nalto
