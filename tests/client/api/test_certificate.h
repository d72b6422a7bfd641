/*
 * Makes a self-signed certificate in memory, valid for an hour from now, and gives it out as DER
 * bytes while its private key stays at hand for decrypting.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace Tarnix::Testing {

/// A new RSA key, and a certificate for 127.0.0.1 that nobody else has signed.
struct TestCertificate {
  explicit TestCertificate(unsigned bits)
      : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{bits}), EVP_PKEY_free) {
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x509.get(), name);
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 3600);
    X509_set_pubkey(x509.get(), key.get());
    // Comes last, since the signature covers the names, dates and public key set above.
    X509_sign(x509.get(), key.get(), EVP_sha256());
  }

  std::string Der() const {
    std::string bytes(i2d_X509(x509.get(), nullptr), '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    // The call moves the pointer past what it wrote, hence a separate variable; the first call,
    // given null, only measured the length.
    i2d_X509(x509.get(), &out);
    return bytes;
  }

  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key;
  std::unique_ptr<X509, void (*)(X509*)> x509{X509_new(), X509_free};
};

}  // namespace Tarnix::Testing
