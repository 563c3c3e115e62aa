// The application's preferences. They last as long as the runtime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view PreferencesContractId = PLATFORM_CONTRACT("preferences-service;1");

// A failing getter leaves its out value as it was: NotAvailable for a missing key, WrongType for a value of
// another kind.
struct nsIPrefBranch : nsISupports {
  static constexpr InterfaceId<nsIPrefBranch> Iid{"F1387C4A-9D60-42BE-85C3-6E0B2A97D41F"};

  virtual Result GetBoolPref(std::string_view key, bool* value) = 0;
  virtual Result GetIntPref(std::string_view key, int32_t* value) = 0;
  virtual Result GetCharPref(std::string_view key, std::string& value) = 0;

  virtual Result SetBoolPref(std::string_view key, bool value) = 0;
  virtual Result SetIntPref(std::string_view key, int32_t value) = 0;
  virtual Result SetCharPref(std::string_view key, std::string_view value) = 0;
};

}  // namespace nalto
