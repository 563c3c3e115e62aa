// The interface of the module that the tests load.
#pragma once

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view CounterContractId = CLIENT_CONTRACT("counter;1");
inline constexpr std::string_view BrokenCounterContractId = CLIENT_CONTRACT("broken-counter;1");
inline constexpr Id CounterClassId{"0F6B2D41-93C7-4E58-A1D0-6C84E7B3952A"};

struct ICounter : nsISupports {
  static constexpr InterfaceId<ICounter> Iid{"A43E9C17-58D2-4B60-8F7B-21C5D09E6A38"};

  // How many counters exist now, and how many have been made since the module was loaded.
  virtual Result GetCounts(int* alive, int* made) = 0;
};

}  // namespace nalto
