// Takes the database through the steps from its own schema version to the current one.
#pragma once

#include "koborvan/include/upgrader.h"
#include "platform/component/implements.h"

namespace nalto::koborvan {

class OrvanUpgrader final : public Implements<IOrvanUpgrader> {
 public:
  Result Upgrade() override;
};

}  // namespace nalto::koborvan
