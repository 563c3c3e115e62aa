/*
 * Turns constructor functions and tables of components into the factory and module objects that
 * the component manager works with. RegisterSelf gives the manager a new factory for each row, and
 * creating an instance later goes straight to that row's constructor.
 */
#include "platform/component/module.h"

#include "platform/component/implements.h"
#include "platform/component/managers.h"

namespace nalto {
namespace {

class GenericFactory final : public Implements<nsIFactory> {
 public:
  explicit GenericFactory(Constructor constructor) : constructor_(constructor) {}

  Result CreateInstance(nsISupports* outer, const Id& iid, void** instance) override {
    return constructor_(outer, iid, instance);
  }

 private:
  const Constructor constructor_;
};

class GenericModule final : public Implements<nsIModule> {
 public:
  GenericModule(std::string_view name, std::span<const ComponentInfo> components)
      : name_(name), components_(components) {}

  Result GetName(std::string& name) override {
    name = name_;
    return Result::Ok;
  }

  // Stops at the first row that the manager refuses; the rows before it stay registered.
  Result RegisterSelf(nsIComponentManager* manager) override {
    for (const ComponentInfo& row : components_) {
      TRY(manager->RegisterFactory(row.class_id, row.contract_id, NewGenericFactory(row.constructor)));
    }
    return Result::Ok;
  }

 private:
  // Both members are views, so the name and the table must outlive the module.
  const std::string_view name_;
  const std::span<const ComponentInfo> components_;
};

}  // namespace

Ref<nsIFactory> NewGenericFactory(Constructor constructor) { return MakeRef<GenericFactory>(constructor); }

Ref<nsIModule> NewGenericModule(std::string_view name, std::span<const ComponentInfo> components) {
  return MakeRef<GenericModule>(name, components);
}

}  // namespace nalto
