// Certificates for TLS servers on loopback, in PEM form. They are made anew in each process.
#pragma once

#include <string>

namespace nalto::test {

struct Certificates {
  std::string authority;
  std::string server;  // Signed by the authority.
  std::string server_key;
};

// A new authority, and a server certificate for names such as "DNS:localhost,IP:127.0.0.1".
Certificates MakeCertificates(const std::string& names);

// For localhost, nalto.localhost and the names under it, and notnalto.localhost; not for 127.0.0.1.
const Certificates& TestCertificates();

}  // namespace nalto::test
