/*
 * Makes a certificate authority and a server certificate signed by it, and returns both with the
 * server's key as PEM text. The authority is issued first, because the server's certificate takes
 * its issuer name and its signature from it. The authority's own key is not returned, so nothing
 * more can be signed with it afterwards. TestCertificates makes one set at its first call and
 * shares it for the rest of the process.
 */
#include "platform/testing/certificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

#include "platform/component/owned.h"

namespace nalto::test {
namespace {

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Certificate = Owned<X509, X509_free>;

// Without an issuer the certificate signs itself.
Certificate Issue(const char* name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, int extension_id,
                  const std::string& extension_text) {
  constexpr long Day = 24 * 60 * 60;
  Certificate certificate(X509_new());
  X509* const made = certificate.get();
  X509_set_version(made, X509_VERSION_3);
  // Both certificates name the same issuer, so their serial numbers must differ to tell them
  // apart.
  ASN1_INTEGER_set(X509_get_serialNumber(made), issuer ? 2 : 1);
  // The day in the past leaves room for a clock that runs behind.
  X509_gmtime_adj(X509_getm_notBefore(made), -Day);
  X509_gmtime_adj(X509_getm_notAfter(made), Day);
  X509_set_pubkey(made, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  // The subject has to be set before this, since a certificate that signs itself copies its own.
  X509_set_issuer_name(made, X509_get_subject_name(issuer ? issuer : made));
  const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
      X509V3_EXT_conf_nid(nullptr, nullptr, extension_id, extension_text.c_str()));
  // Signing comes last, because the signature covers the fields set above and the extension.
  if (!extension || !X509_add_ext(made, extension.get(), -1) || !X509_sign(made, issuer_key, EVP_sha256())) {
    throw std::runtime_error("cannot make a certificate with " + extension_text);
  }
  return certificate;
}

template <class Write>
std::string ToPem(Write write) {
  const Owned<BIO, BIO_free> memory(BIO_new(BIO_s_mem()));
  write(memory.get());
  char* text = nullptr;
  // The text belongs to the BIO, so it is copied into the result before the BIO is freed.
  const size_t size = BIO_get_mem_data(memory.get(), &text);
  return {text, size};
}

}  // namespace

Certificates MakeCertificates(const std::string& names) {
  const Key authority_key(EVP_EC_gen("P-256"));
  const Key key(EVP_EC_gen("P-256"));
  const Certificate authority = Issue("Test authority", authority_key.get(), nullptr, authority_key.get(),
                                      NID_basic_constraints, "critical,CA:TRUE");
  const Certificate server =
      Issue("Test server", key.get(), authority.get(), authority_key.get(), NID_subject_alt_name, names);
  return {ToPem([&](BIO* out) { PEM_write_bio_X509(out, authority.get()); }),
          ToPem([&](BIO* out) { PEM_write_bio_X509(out, server.get()); }), ToPem([&](BIO* out) {
            PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
          })};
}

const Certificates& TestCertificates() {
  static const Certificates certificates =
      MakeCertificates("DNS:localhost,DNS:nalto.localhost,DNS:*.nalto.localhost,DNS:notnalto.localhost");
  return certificates;
}

}  // namespace nalto::test
