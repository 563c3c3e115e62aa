#include "koborvan/src/utilities/application.h"

#include "platform/client/identity/client_identity.h"
#include "platform/component/text.h"
#include "platform/services/console.h"
#include "platform/services/string_bundle.h"

namespace nalto::koborvan {

Result LogError(std::u16string_view message) {
  const auto error = CreateInstance<nsIScriptError>(ScriptErrorContractId);
  const auto console = GetService<nsIConsoleService>(ConsoleServiceContractId);
  if (!error || !console) return Result::Failure;
  TRY(error->Init(message, "Orvan"));
  console->LogMessage(error);
  return Result::Ok;
}

Result GetProfileFile(std::string_view key, nsIFile** file) {
  Ref<nsIDirectoryService> directories;
  TRY(GetService(DirectoryServiceContractId, directories));
  return directories->Get(key, file);
}

Result GetBundleString(std::u16string_view key, std::string& text) {
  const auto bundles = GetService<nsIStringBundleService>(StringBundleServiceContractId);
  Ref<nsIStringBundle> bundle;
  if (bundles) bundles->CreateBundle("chrome://kob-ui/locale/strings.properties", bundle.Out());
  if (!bundle) return Result::Unexpected;

  std::u16string wide;
  bundle->GetStringFromName(key, wide);
  return Answer(&text, ToUtf8(wide));
}

Result GetStringOrBundleDefault(std::string_view text, std::u16string_view key, std::string& answer) {
  return text.empty() ? GetBundleString(key, answer) : Answer(&answer, text);
}

Result GetClientId(std::string& id) {
  const auto identity = GetService<IClientIdentity>(ClientIdentityContractId);
  return identity ? identity->GetClientId(id) : Result::Unexpected;
}

}  // namespace nalto::koborvan
