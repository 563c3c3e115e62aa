#include "platform/client/external_url/external_url_service.h"

#include "platform/component/implements.h"
#include "platform/net/io_service.h"
#include "platform/services/preferences.h"

namespace nalto {
namespace {

// What follows the base in the path of a short link; empty for any other URL.
std::string ShortLinkPath(std::string_view text) {
  std::string link_host = NALTO_TINY_URL_HOST;
  std::string base = "/";
  if (const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId)) {
    preferences->GetCharPref("koborvan.tinyURLHost", link_host);
    preferences->GetCharPref("koborvan.tinyURLBase", base);
  }

  Ref<nsIURI> uri;
  NewUri(text, nullptr, uri.Out());
  const auto url = Query<nsIURL>(uri);
  std::string scheme;
  std::string host;
  std::string path;
  if (!url || Failed(url->GetScheme(scheme)) || Failed(url->GetHost(host)) || Failed(url->GetFilePath(path)))
    return {};
  const bool is_link =
      (scheme == "http" || scheme == "https") && (host == link_host || host == "www." + link_host);
  return is_link && path.starts_with(base) ? path.substr(base.size()) : "";
}

class ExternalUrlService final : public Implements<IExternalUrlService> {
 public:
  Result ResolveUrl(std::string_view url, ExternalUrlKind* kind, std::string& text,
                    std::string& detail) override {
    constexpr std::string_view FeedFolder = "feed/";
    const std::string path = ShortLinkPath(url);
    text.clear();
    detail.clear();

    // The link of a feed, or of one of its items, carries the feed's own address.
    if (path.starts_with(FeedFolder)) {
      Ref<nsINetUtil> utility;
      TRY(GetService(NetUtilContractId, utility));
      TRY(utility->UnescapeString(path.substr(FeedFolder.size()), text));
      return Answer(kind, ExternalUrlDocument);
    }
    if (path.empty() || path.find('/') != std::string::npos) return Answer(kind, ExternalUrlUnknown);
    text = path;
    return Answer(kind, ExternalUrlIdentifier);
  }
};

constexpr ComponentInfo Components[] = {
    {"External URLs", {}, ExternalUrlServiceContractId, Construct<ExternalUrlService>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("external_url", nalto::Components)
