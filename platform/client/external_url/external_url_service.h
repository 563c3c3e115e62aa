// What the client knows about web addresses: short links, and the back end's detail URLs, name a channel or a
// programme. The module is "external_url", and it needs "net".
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view ExternalUrlServiceContractId = CLIENT_CONTRACT("externalurlservice;1");

enum ExternalUrlKind : uint32_t {
  ExternalUrlUnknown = 0,
  ExternalUrlIdentifier = 1,  // The text is the ID or URN of a channel or programme.
  ExternalUrlDocument = 2,    // The text is the URL of the document or feed to load instead.
};

struct IExternalUrlService : nsISupports {
  static constexpr InterfaceId<IExternalUrlService> Iid{"A670773B-F07B-4BFC-AE50-57256ED5B9B2"};

  // These hold the places of the client's first three operations, which nothing here calls.
  virtual Result Reserved1() { return Result::NotImplemented; }
  virtual Result Reserved2() { return Result::NotImplemented; }
  virtual Result Reserved3() { return Result::NotImplemented; }

  // The detail is always empty.
  virtual Result ResolveUrl(std::string_view url, ExternalUrlKind* kind, std::string& text,
                            std::string& detail) = 0;
};

}  // namespace nalto
