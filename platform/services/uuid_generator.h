// Random identifiers.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view UuidGeneratorContractId = PLATFORM_CONTRACT("uuid-generator;1");

struct nsIUUIDGenerator : nsISupports {
  static constexpr InterfaceId<nsIUUIDGenerator> Iid{"0B8F52C3-6D1E-47A9-9C70-E4A3D91B58F6"};

  // In the 8-4-4-4-12 form, in lower case and without braces.
  virtual Result GenerateUUID(std::string& uuid) = 0;
};

}  // namespace nalto
