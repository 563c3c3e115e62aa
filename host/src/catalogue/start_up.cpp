/*
 * Readies the program for catalogue commands, in an order that matters. The modules come first,
 * because the services used afterwards come from them; then the preferences, so that they hold
 * before the database is upgraded; then the folder, and last the database in it. A step that fails
 * throws and stops the rest.
 */
#include "host/src/catalogue/start_up.h"

#include "host/profile/catalogue_database.h"
#include "host/src/failure.h"
#include "koborvan/include/upgrader.h"
#include "platform/services/file.h"
#include "platform/services/preferences.h"

namespace nalto::host {
namespace {

Result SetPreference(const Preference& preference) {
  Ref<nsIPrefBranch> branch;
  TRY(GetService(PreferencesContractId, branch));
  const auto& [key, value] = preference;
  if (const auto* flag = std::get_if<bool>(&value)) return branch->SetBoolPref(key, *flag);
  if (const auto* number = std::get_if<int32_t>(&value)) return branch->SetIntPref(key, *number);
  // A value that is neither flag nor number must be a string; std::get would throw for another
  // type.
  return branch->SetCharPref(key, std::get<std::string>(value));
}

// It holds the viewing history, which is nobody else's business.
Result CreateProfileFolder() {
  constexpr uint32_t OwnerOnly = 0700;
  Ref<nsIFile> folder;
  TRY(NewLocalFile(Settings().profile.native(), folder.Out()));
  return folder->CreateFolder(OwnerOnly);
}

}  // namespace

void StartCatalogue(Runtime& runtime, const Options& options) {
  LoadModules(runtime, {"services", "storage", "identity", "net", "xml", "koborvan"});
  for (const Preference& preference : options.preferences) {
    Check(SetPreference(preference), "cannot set " + preference.key);
  }
  const std::filesystem::path& profile = Settings().profile;
  // PrepareCatalogueDatabase opens this folder to lock it, and gives FileAccessDenied if it is not
  // there.
  Check(CreateProfileFolder(), "cannot make the profile folder " + profile.string());
  Check(PrepareCatalogueDatabase(),
        "cannot open or upgrade " + (profile / koborvan::DatabaseFileName).string());
}

}  // namespace nalto::host
