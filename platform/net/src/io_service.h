// Makes URIs and channels, and escapes texts for them.
#pragma once

#include "platform/net/io_service.h"
#include "platform/net/src/http_client.h"

namespace nalto {

class IoService final : public Implements<nsIIOService> {
 public:
  ~IoService() override;

  Result NewURI(std::string_view spec, nsIURI* base, nsIURI** uri) override;
  Result NewChannelFromURI(nsIURI* uri, nsIChannel** channel) override;
  Result GetURLSpecFromFile(nsIFile* file, std::string& spec) override;

 private:
  HttpClient* Client();

  Ref<HttpClient> client_;  // Made for the first HTTP channel, since setting up TLS takes time.
};

class NetUtil final : public Implements<nsINetUtil> {
 public:
  Result EscapeString(std::string_view text, EscapeType type, std::string& escaped) override;
  Result UnescapeString(std::string_view escaped, std::string& text) override;
};

}  // namespace nalto
