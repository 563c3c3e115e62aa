// The constructors of this module's components, each defined beside its class.
#pragma once

#include "platform/component/module.h"

namespace nalto {

extern const Constructor NewConsoleService;
extern const Constructor NewDirectoryService;
extern const Constructor NewFile;
extern const Constructor NewPreferences;
extern const Constructor NewScriptError;
extern const Constructor NewStringBundleService;
extern const Constructor NewUuidGenerator;

}  // namespace nalto
