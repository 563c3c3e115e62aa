// The IO service, which makes URIs and the channels that load them, and the network utility. They belong to
// the module "net".
#pragma once

#include <string>
#include <string_view>

#include "platform/component/managers.h"
#include "platform/net/channel.h"
#include "platform/net/uri.h"

namespace nalto {

inline constexpr std::string_view IoServiceContractId = PLATFORM_CONTRACT("network/io-service;1");

// At shutdown it cancels every request that is still running, with BindingAborted, and opens no more.
struct nsIIOService : nsISupports {
  static constexpr InterfaceId<nsIIOService> Iid{"6B08D2F4-3A97-4C15-8E7B-F250C9A1D638"};

  // The base may be null. MalformedUri for a text that is no URI, or a relative one without a URL as base.
  virtual Result NewURI(std::string_view spec, nsIURI* base, nsIURI** uri) = 0;

  // Serves "http", "https", "file" and "chrome"; any other scheme is UnknownProtocol. "chrome://a/b/c" is the
  // installed file share/chrome/a/b/c.
  virtual Result NewChannelFromURI(nsIURI* uri, nsIChannel** channel) = 0;

  virtual Result GetURLSpecFromFile(nsIFile* file, std::string& spec) = 0;
};

inline constexpr std::string_view NetUtilContractId = PLATFORM_CONTRACT("network/util;1");

enum EscapeType : uint32_t {
  ESCAPE_XALPHAS = 1,  // Every byte but letters, digits and "*-._" becomes %XX, in upper case.
};

struct nsINetUtil : nsISupports {
  static constexpr InterfaceId<nsINetUtil> Iid{"92E4A61D-C85B-4F07-B3D8-7A1F6E05C294"};

  virtual Result EscapeString(std::string_view text, EscapeType type, std::string& escaped) = 0;

  // A "%" without two hexadecimal digits stays as it is.
  virtual Result UnescapeString(std::string_view escaped, std::string& text) = 0;
};

// The IO service's calls in one step each.

inline Result NewUri(std::string_view spec, nsIURI* base, nsIURI** uri) {
  Ref<nsIIOService> service;
  TRY(GetService(IoServiceContractId, service));
  return service->NewURI(spec, base, uri);
}

inline Result NewChannel(nsIURI* uri, nsIChannel** channel) {
  Ref<nsIIOService> service;
  TRY(GetService(IoServiceContractId, service));
  return service->NewChannelFromURI(uri, channel);
}

inline Result FileToUrlSpec(nsIFile* file, std::string& spec) {
  Ref<nsIIOService> service;
  TRY(GetService(IoServiceContractId, service));
  return service->GetURLSpecFromFile(file, spec);
}

}  // namespace nalto
