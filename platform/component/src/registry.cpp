/*
 * Holds the factories by contract ID and the services in the order they were registered. A request
 * for a service returns the known object, or makes one through its factory, stores it and then
 * asks it for the wanted interface.
 */
#include "platform/component/src/registry.h"

#include <algorithm>

namespace nalto {

nsIComponentManager& ComponentManager() { return Registry::Get(); }
nsIServiceManager& ServiceManager() { return Registry::Get(); }

Registry& Registry::Get() {
  // Never destroyed, so that a static object's destructor may still ask for a service.
  static Registry* const registry = MakeRef<Registry>().Detach();
  return *registry;
}

// Replaces an earlier factory for the same contract ID; a null factory removes the entry.
Result Registry::RegisterFactory(const Id& class_id, std::string_view contract_id, nsIFactory* factory) {
  if (factory) {
    classes_[std::string(contract_id)] = {class_id, factory};
  } else {
    classes_.erase(std::string(contract_id));
  }
  return Result::Ok;
}

Result Registry::CreateInstance(const Id& class_id, nsISupports* outer, const Id& iid, void** instance) {
  TRY(Answer(instance, nullptr));
  // Components registered with a default ID share it, so it cannot pick one out.
  if (class_id == Id()) return Result::NotRegistered;
  for (const auto& [contract_id, known] : classes_) {
    // The extra reference keeps the factory alive should the call replace or remove its entry.
    if (known.class_id == class_id) return Ref(known.factory)->CreateInstance(outer, iid, instance);
  }
  return Result::NotRegistered;
}

Result Registry::CreateInstanceByContractID(std::string_view contract_id, nsISupports* outer, const Id& iid,
                                            void** instance) {
  TRY(Answer(instance, nullptr));
  const auto found = classes_.find(contract_id);
  if (found == classes_.end()) return Result::NotRegistered;
  return Ref(found->second.factory)->CreateInstance(outer, iid, instance);
}

Result Registry::RegisterService(std::string_view contract_id, nsISupports* service) {
  if (!service) return Result::NullPointer;
  if (Service* known = FindService(contract_id)) {
    // The replacement keeps its predecessor's place, and so its turn in Clear.
    known->object = service;
  } else {
    services_.push_back({std::string(contract_id), service});
  }
  return Result::Ok;
}

Result Registry::GetServiceByContractID(std::string_view contract_id, const Id& iid, void** instance) {
  TRY(Answer(instance, nullptr));
  if (const Service* known = FindService(contract_id)) return known->object->QueryInterface(iid, instance);

  // A service that asks for itself while it is being made gets NotAvailable instead of endless
  // recursion.
  if (!services_being_made_.insert(contract_id).second) return Result::NotAvailable;
  Ref<nsISupports> service;
  const Result made = CreateInstanceByContractID(contract_id, nullptr, nsISupports::Iid, service.OutVoid());
  services_being_made_.erase(contract_id);
  TRY(made);
  // Stored only once built, so services it requested while being made come earlier in the list and
  // are released later.
  TRY(RegisterService(contract_id, service));
  return service->QueryInterface(iid, instance);
}

void Registry::Clear() {
  std::exchange(classes_, {}).clear();
  while (!services_.empty()) {
    // The entry leaves the list before its object is released, so a destructor can look up or add
    // services. The loop also releases those added meanwhile.
    const Ref<nsISupports> newest = std::move(services_.back().object);
    services_.pop_back();
  }
}

// The pointer holds only until services_ next changes.
Registry::Service* Registry::FindService(std::string_view contract_id) {
  const auto found = std::ranges::find(services_, contract_id, &Service::contract_id);
  return found == services_.end() ? nullptr : &*found;
}

}  // namespace nalto
