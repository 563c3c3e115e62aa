/*
 * Finds out which channel, programme or document a web address stands for. The address is put in
 * normal form and loses its query and fragment, and is then matched by prefix, first as a short
 * link and then as a detail URL of the back end. The prefixes are built from preferences at each
 * call, so a changed preference counts at once.
 */
#include "platform/client/external_url/external_url_service.h"

#include "platform/component/implements.h"
#include "platform/net/io_service.h"
#include "platform/services/preferences.h"

namespace nalto {
namespace {

// The client shares these preferences with the catalogue, which makes the links.
std::string Preference(std::string_view key, std::string value) {
  // Without the preference service the caller's default comes back.
  if (const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId)) {
    preferences->GetCharPref(key, value);
  }
  return value;
}

// In its normal form, without query and fragment; empty if it is no URI.
std::string AddressOf(std::string_view url, std::string_view base_url = {}) {
  Ref<nsIURI> base;
  Ref<nsIURI> uri;
  std::string spec;
  // The outcome is not checked, because without a base the address is still tried by itself.
  NewUri(base_url, nullptr, base.Out());
  if (Succeeded(NewUri(url, base, uri.Out()))) uri->GetSpec(spec);
  // With neither mark, find_first_of gives npos and substr keeps the whole text.
  return spec.substr(0, spec.find_first_of("?#"));
}

// Empty if the address does not begin so.
std::string After(const std::string& prefix, const std::string& address) {
  return !prefix.empty() && address.starts_with(prefix) ? address.substr(prefix.size()) : "";
}

// With host "h" and base "/", what follows "h/" is the code, whichever of the four starts comes
// before it.
std::string ShortLinkCode(const std::string& address) {
  const std::string place =
      Preference("koborvan.tinyURLHost", NALTO_TINY_URL_HOST) + Preference("koborvan.tinyURLBase", "/");
  for (const char* start : {"http://", "https://", "http://www.", "https://www."}) {
    if (std::string code = After(start + place, address); !code.empty()) return code;
  }
  return {};
}

std::string DetailId(const std::string& address) {
  const std::string base = Preference("koborvan.brannoxBaseURL", "https://" NALTO_BACKEND_HOST "/brannox/");
  const std::string detail = Preference("koborvan.detailURL", "detail/%s");
  const size_t place = detail.find("%s");
  if (place == std::string::npos) return {};
  const std::string suffix = detail.substr(place + 2);
  // The part before "%s" goes through AddressOf too, so that both sides are compared in normal
  // form. With the pattern "detail/%s/view", an address that ends in "detail/42/view" gives "42".
  const std::string rest = After(AddressOf(detail.substr(0, place), base), address);
  return rest.ends_with(suffix) ? rest.substr(0, rest.size() - suffix.size()) : "";
}

class ExternalUrlService final : public Implements<IExternalUrlService> {
 public:
  Result ResolveUrl(std::string_view url, ExternalUrlKind* kind, std::string& text,
                    std::string& detail) override {
    detail.clear();
    const std::string address = AddressOf(url);
    const std::string code = ShortLinkCode(address);

    // The link of a feed, or of one of its items, carries the feed's own address.
    if (const std::string feed = After("feed/", code); !feed.empty()) {
      Ref<nsINetUtil> utility;
      TRY(GetService(NetUtilContractId, utility));
      // A "?" or "#" of the feed's own address gets past AddressOf only in escaped form, as %3F or
      // %23, and is restored here.
      TRY(utility->UnescapeString(feed, text));
      return Answer(kind, ExternalUrlDocument);
    }
    // A code with a slash in it is no identifier, so the address is tried as a detail URL instead.
    text = !code.empty() && code.find('/') == std::string::npos ? code : DetailId(address);
    // An address that nothing matches is not a failure: the kind is unknown and the text empty.
    return Answer(kind, text.empty() ? ExternalUrlUnknown : ExternalUrlIdentifier);
  }
};

constexpr ComponentInfo Components[] = {
    {"External URLs", {}, ExternalUrlServiceContractId, Construct<ExternalUrlService>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("external_url", nalto::Components)
