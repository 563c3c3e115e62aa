// The console, where components report what no caller is there to hear.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view ScriptErrorContractId = PLATFORM_CONTRACT("scripterror;1");
inline constexpr std::string_view ConsoleServiceContractId = PLATFORM_CONTRACT("consoleservice;1");

struct nsIScriptError : nsISupports {
  static constexpr InterfaceId<nsIScriptError> Iid{"83C5A1F6-E72D-4B09-A6D8-45F9103B7EC2"};

  virtual Result Init(std::u16string_view message, std::string_view category) = 0;

  // "<category>: <message>"
  virtual Result ToString(std::string& line) = 0;
};

struct nsIConsoleService : nsISupports {
  static constexpr InterfaceId<nsIConsoleService> Iid{"2E6B90D4-71A8-4FC5-93E1-D0C47A58B26F"};

  // Writes one line to the standard error stream.
  virtual Result LogMessage(nsIScriptError* error) = 0;
};

}  // namespace nalto
