// The small services that an application offers its components.
#include "platform/services/console.h"
#include "platform/services/file.h"
#include "platform/services/preferences.h"
#include "platform/services/src/components.h"
#include "platform/services/string_bundle.h"
#include "platform/services/uuid_generator.h"

namespace nalto {
namespace {

// Ties each contract id, by which components are requested, to the constructor that makes the
// object. A new component needs a row here and a declaration in components.h.
const ComponentInfo Components[] = {
    {"Console", {}, ConsoleServiceContractId, NewConsoleService},
    {"Directories", {}, DirectoryServiceContractId, NewDirectoryService},
    {"File", {}, LocalFileContractId, NewFile},
    {"Preferences", {}, PreferencesContractId, NewPreferences},
    {"Script error", {}, ScriptErrorContractId, NewScriptError},
    {"String bundles", {}, StringBundleServiceContractId, NewStringBundleService},
    {"UUID generator", {}, UuidGeneratorContractId, NewUuidGenerator},
};

}  // namespace
}  // namespace nalto

// Stands outside the namespace, hence the qualified name. The tests list "services" to have this
// module.
NALTO_MODULE("services", nalto::Components)
