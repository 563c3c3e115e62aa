// A station server on loopback, on a thread of its own. It serves one client at a time over TLS: it reads the
// eight bytes of a greeting and sends its stream. Link nalto_web_testing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/certificates.h"

namespace nalto::test {

class Station {
 public:
  // What it does when the stream has been sent.
  enum class Then { Wait, HangUp };

  explicit Station(std::string stream, Then then = Then::Wait,
                   const Certificates& certificates = TestCertificates());
  ~Station();

  int port() const;

  // One for each client that has sent anything through TLS.
  std::vector<std::string> greetings() const;

  // Whether a client has been sent the whole stream.
  bool has_sent() const;

 private:
  class Server;
  std::unique_ptr<Server> server_;
};

}  // namespace nalto::test
