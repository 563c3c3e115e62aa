// A TLS connection that never blocks, on libcurl. The certificate and the host name are verified.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component/owned.h"

namespace nalto {

class TlsConnection {
 public:
  enum class Outcome { Done, Later, Closed };

  // Begins to connect. Null if the host is neither a name nor an address.
  static std::unique_ptr<TlsConnection> Open(std::string_view host, uint16_t port);
  ~TlsConnection();

  // Takes the look-up and the handshake as far as they go now. The other calls follow its Done.
  Outcome Establish();

  int Descriptor() const;

  // Removes from the bytes what it has sent.
  Outcome Send(std::string& bytes);

  // Fills the bytes with a piece of what has arrived.
  Outcome Receive(std::string& bytes);

 private:
  Owned<CURLM, curl_multi_cleanup> multi_;
  Owned<CURL, curl_easy_cleanup> handle_;
};

}  // namespace nalto
