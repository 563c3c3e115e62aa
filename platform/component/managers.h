// Finding components by contract ID. Both managers belong to the main thread.
#pragma once

#include <string_view>

#include "platform/component/module.h"

namespace nalto {

struct nsIComponentManager : nsISupports {
  static constexpr InterfaceId<nsIComponentManager> Iid{"8E47C1B2-0D95-4A6F-B3C8-27F9D5E0A614"};

  // A later factory for the same contract takes the place of the earlier one; null withdraws it.
  virtual Result RegisterFactory(const Id& class_id, std::string_view contract_id, nsIFactory* factory) = 0;
  virtual Result CreateInstance(const Id& class_id, nsISupports* outer, const Id& iid, void** instance) = 0;
  virtual Result CreateInstanceByContractID(std::string_view contract_id, nsISupports* outer, const Id& iid,
                                            void** instance) = 0;
};

struct nsIServiceManager : nsISupports {
  static constexpr InterfaceId<nsIServiceManager> Iid{"61D0F3A8-9B24-4C7E-85A1-C4E8B3260D9F"};

  // Makes a ready object the service of a contract, in place of any earlier one.
  virtual Result RegisterService(std::string_view contract_id, nsISupports* service) = 0;

  // The one instance of a contract, made at the first request and kept until shutdown. It is not available
  // while it is still being made, nor made any more once shutdown lets go of the services.
  virtual Result GetServiceByContractID(std::string_view contract_id, const Id& iid, void** instance) = 0;
};

nsIComponentManager& ComponentManager();
nsIServiceManager& ServiceManager();

template <Queryable I>
Result CreateInstance(std::string_view contract_id, Ref<I>& instance) {
  return ComponentManager().CreateInstanceByContractID(contract_id, nullptr, I::Iid, instance.OutVoid());
}

template <Queryable I>
Result GetService(std::string_view contract_id, Ref<I>& service) {
  return ServiceManager().GetServiceByContractID(contract_id, I::Iid, service.OutVoid());
}

// The same for callers that do not ask why: null on failure.
template <Queryable I>
Ref<I> CreateInstance(std::string_view contract_id) {
  Ref<I> instance;
  CreateInstance(contract_id, instance);
  return instance;
}

template <Queryable I>
Ref<I> GetService(std::string_view contract_id) {
  Ref<I> service;
  GetService(contract_id, service);
  return service;
}

}  // namespace nalto
