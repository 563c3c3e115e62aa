// Modules and factories. A module is a table of components behind its one export:
//
//   constexpr ComponentInfo Components[] = {{"Timer", {}, TimerContractId, Construct<Timer>}};
//   NALTO_MODULE("timers", Components)
#pragma once

#include <new>
#include <span>
#include <string>
#include <string_view>

#include "platform/component/ref.h"

namespace nalto {

struct nsIComponentManager;

struct nsIFactory : nsISupports {
  static constexpr InterfaceId<nsIFactory> Iid{"D2B1A7E4-5C36-4F0B-9A58-6E1C07F3B2A1"};

  virtual Result CreateInstance(nsISupports* outer, const Id& iid, void** instance) = 0;
};

struct nsIModule : nsISupports {
  static constexpr InterfaceId<nsIModule> Iid{"3F8C60D9-71AE-4B27-8D43-B5E29A1C4F70"};

  virtual Result GetName(std::string& name) = 0;
  virtual Result RegisterSelf(nsIComponentManager* manager) = 0;
};

using Constructor = Result (*)(nsISupports* outer, const Id& iid, void** instance);

struct ComponentInfo {
  std::string_view description;
  Id class_id;  // Left empty by a component that is only ever found by its contract.
  std::string_view contract_id;
  Constructor constructor;
};

// The constructor of a table row. Init, if given, is a method of T or a plain function that runs before the
// object is handed out; an object that fails it, or that lacks the interface, does not survive the call.
template <class T, auto Init = nullptr>
Result Construct(nsISupports* outer, const Id& iid, void** instance) try {
  TRY(Answer(instance, nullptr));
  if (outer) return Result::NoAggregation;
  const Ref<T> object = MakeRef<T>();
  if constexpr (std::is_member_function_pointer_v<decltype(Init)>) {
    TRY((object.get()->*Init)());
  } else if constexpr (!std::is_null_pointer_v<decltype(Init)>) {
    TRY(Init());
  }
  return object->QueryInterface(iid, instance);
} catch (const std::bad_alloc&) {
  return Result::OutOfMemory;
}

Ref<nsIFactory> NewGenericFactory(Constructor constructor);

// The name and the table must outlive the module.
Ref<nsIModule> NewGenericModule(std::string_view name, std::span<const ComponentInfo> components);

using ModuleEntry = Result (*)(nsIComponentManager* manager, const char* location, nsIModule** module);

}  // namespace nalto

extern "C" nalto::Result NSGetModule(nalto::nsIComponentManager* manager, const char* location,
                                     nalto::nsIModule** module);

#define NALTO_MODULE(name, components)                                           \
  extern "C" nalto::Result NSGetModule(nalto::nsIComponentManager*, const char*, \
                                       nalto::nsIModule** module) {              \
    return nalto::NewGenericModule(name, components).CopyTo(module);             \
  }
