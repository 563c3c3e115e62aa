// The component that brings the catalogue database to the current schema. Run it before the service starts.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto::koborvan {

// In the profile folder.
inline constexpr std::string_view DatabaseFileName = "orvan2.sqlite";

// The only version that the service opens.
inline constexpr uint32_t SchemaVersion = 12;

inline constexpr std::string_view UpgraderContractId = CLIENT_CONTRACT("orvanupgrader;1");

struct IOrvanUpgrader : nsISupports {
  static constexpr InterfaceId<IOrvanUpgrader> Iid{"25B932D4-7CC6-4BE6-B8CD-3F39FB1CAE26"};

  // Needs the base tables of version 2. Each step is all or nothing, so after a failure or a crash the next
  // call goes on from the last step that completed. A database newer than this code is a Failure.
  virtual Result Upgrade() = 0;
};

}  // namespace nalto::koborvan
