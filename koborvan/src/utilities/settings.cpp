#include "koborvan/src/utilities/settings.h"

#include "platform/component/managers.h"
#include "platform/services/preferences.h"

namespace nalto::koborvan {
namespace {

CatalogueSettings settings;
bool loaded = false;

}  // namespace

Result LoadPreferences() {
  if (loaded) return Result::Ok;
  const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId);
  if (!preferences) return Result::Unexpected;

  preferences->GetIntPref("koborvan.defaultUpdateInterval", &settings.default_update_interval);
  preferences->GetIntPref("koborvan.retryUpdateInterval", &settings.retry_update_interval);
  preferences->GetCharPref("koborvan.brannoxBaseURL", settings.brannox_base_url);
  preferences->GetCharPref("koborvan.tinyURLHost", settings.tiny_url_host);
  preferences->GetCharPref("koborvan.tinyURLBase", settings.tiny_url_base);
  preferences->GetCharPref("koborvan.detailURL", settings.detail_url);
  settings.detail_query_url = settings.detail_url + "?fmt=xml";
  preferences->GetCharPref("koborvan.searchURL", settings.search_url);
  preferences->GetCharPref("koborvan.relatedURL", settings.related_url);
  preferences->GetBoolPref("koborvan.disableUserChannelUpdates", &settings.disable_user_channel_updates);
  if (int32_t limit = 0; Succeeded(preferences->GetIntPref("koborvan.loadTimeLimit", &limit)) && limit > 0) {
    settings.load_time_limit_ms = limit;
  }
  loaded = true;
  return Result::Ok;
}

const CatalogueSettings& GetCatalogueSettings() { return settings; }

}  // namespace nalto::koborvan
