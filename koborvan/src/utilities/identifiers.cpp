#include "koborvan/src/utilities/identifiers.h"

#include "koborvan/src/utilities/settings.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

// What follows the base in a link to the short-link service; empty for any other URL.
std::string CodeOfLink(nsIURL& url) {
  std::string scheme, host, path;
  if (Failed(url.GetScheme(scheme)) || Failed(url.GetHost(host)) || Failed(url.GetFilePath(path))) return {};
  if (constexpr std::string_view Www = "www."; host.starts_with(Www)) host.erase(0, Www.size());

  const CatalogueSettings& settings = GetCatalogueSettings();
  const bool matches = (scheme == "http" || scheme == "https") && host == settings.tiny_url_host &&
                       path.starts_with(settings.tiny_url_base);
  return matches ? path.substr(settings.tiny_url_base.size()) : "";
}

}  // namespace

Result EscapeIdentifier(std::string_view text, std::string& escaped) {
  const auto utility = GetService<nsINetUtil>(NetUtilContractId);
  return utility ? utility->EscapeString(text, ESCAPE_XALPHAS, escaped) : Result::Unexpected;
}

Result BuildUrn(std::string_view authority, std::string_view kind, std::string_view id, std::string& urn) {
  std::string escaped;
  const Result result = EscapeIdentifier(id, escaped);
  urn.assign(CatalogueUrnPrefix).append(authority).append(":");
  if (!kind.empty()) urn.append(kind).append(":");
  urn += escaped;
  return result;
}

bool IsFeedUrn(std::string_view urn) {
  const size_t position = urn.find(":feed");
  return position != 0 && position != std::string_view::npos;
}

std::string BuildTinyUrl(std::string_view id) {
  std::string code(id);
  if (id.starts_with(LiveEntryUrlPrefix)) return code;
  if (id.empty() || id == LinksChannelId || id.starts_with(ClientIdPrefix) ||
      id.starts_with(LocalChannelIdPrefix)) {
    return {};
  }
  if (id.starts_with(FeedIdPrefix)) code[FeedIdPrefix.size() - 1] = '/';
  const CatalogueSettings& settings = GetCatalogueSettings();
  return "http://" + settings.tiny_url_host + settings.tiny_url_base + code;
}

std::string ParseTinyUrl(std::string_view text) {
  Ref<nsIURI> uri;
  NewUri(text, nullptr, uri.Out());
  const auto url = Query<nsIURL>(uri);
  const std::string code = url ? CodeOfLink(*url) : std::string(text);

  constexpr size_t CodeLength = 7;
  return code.size() == CodeLength && code.find_first_of("0123456789") != std::string::npos ? code : "";
}

}  // namespace nalto::koborvan
