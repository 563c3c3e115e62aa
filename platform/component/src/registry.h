// The tables behind the component manager and the service manager.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/component/implements.h"
#include "platform/component/managers.h"

namespace nalto {

class Registry final : public Implements<nsIComponentManager, nsIServiceManager> {
 public:
  static Registry& Get();

  Result RegisterFactory(const Id& class_id, std::string_view contract_id, nsIFactory* factory) override;
  Result CreateInstance(const Id& class_id, nsISupports* outer, const Id& iid, void** instance) override;
  Result CreateInstanceByContractID(std::string_view contract_id, nsISupports* outer, const Id& iid,
                                    void** instance) override;

  Result RegisterService(std::string_view contract_id, nsISupports* service) override;
  Result GetServiceByContractID(std::string_view contract_id, const Id& iid, void** instance) override;

  // Forgets the factories, then lets go of the services, newest first: a service's destructor still finds
  // those that it was built on.
  void Clear();

 private:
  struct Class {
    Id class_id;
    Ref<nsIFactory> factory;
  };
  struct Service {
    std::string contract_id;
    Ref<nsISupports> object;
  };

  Service* FindService(std::string_view contract_id);

  std::map<std::string, Class, std::less<>> classes_;
  std::vector<Service> services_;
  std::set<std::string_view> services_being_made_;
};

}  // namespace nalto
