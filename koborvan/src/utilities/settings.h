// The catalogue's preferences, read once for each process.
#pragma once

#include <cstdint>
#include <string>

#include "deployment.h"
#include "platform/component/result.h"

namespace nalto::koborvan {

struct CatalogueSettings {
  int32_t default_update_interval = 120;  // Minutes, for a channel whose document gives none.
  int32_t retry_update_interval = 2;      // Minutes after a failed update.
  std::string brannox_base_url = "https://" NALTO_BACKEND_HOST "/brannox/";
  std::string tiny_url_host = NALTO_TINY_URL_HOST;
  std::string tiny_url_base = "/";

  // Templates below the base URL; see FillUrlTemplate.
  std::string detail_url = "detail/%s";
  std::string detail_query_url = "detail/%s?fmt=xml";
  std::string search_url = "search?q=%s";
  std::string related_url = "related/%s";

  bool disable_user_channel_updates = false;

  // However slowly a server answers, no load holds the queue for longer. A limit below 1 keeps the default.
  int32_t load_time_limit_ms = 5 * 60'000;
};

// Only the first call that succeeds reads anything. A key that is missing or of another kind keeps its
// default.
Result LoadPreferences();

const CatalogueSettings& GetCatalogueSettings();

}  // namespace nalto::koborvan
