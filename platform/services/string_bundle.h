// Texts for the user, by key. The bundle chrome://<package>/<path> is the installed file
// share/chrome/<package>/<path>, with one "key = text" a line in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view StringBundleServiceContractId = PLATFORM_CONTRACT("intl/stringbundle;1");

struct nsIStringBundle : nsISupports {
  static constexpr InterfaceId<nsIStringBundle> Iid{"C7041E9B-A3F2-4D56-8B1C-72E6F8D0935A"};

  // NotAvailable for a key that the bundle lacks.
  virtual Result GetStringFromName(std::u16string_view key, std::u16string& text) = 0;
};

struct nsIStringBundleService : nsISupports {
  static constexpr InterfaceId<nsIStringBundleService> Iid{"59AD36E0-8B47-4C12-BE95-0F3C61A7D4E8"};

  // A bundle is read once and then shared.
  virtual Result CreateBundle(std::string_view url, nsIStringBundle** bundle) = 0;
};

}  // namespace nalto
