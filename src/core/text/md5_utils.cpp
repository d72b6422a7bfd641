/*
 * Hashes a text with OpenSSL's one-call digest and spells the result in hexadecimal.
 */
#include "core/text/md5_utils.h"

#include <fmt/core.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include "base/errors.h"

namespace Tarnix::MD5Utils {

std::string EncryptString(std::string_view strToEncrypt) {
  unsigned char digest[MD5_DIGEST_LENGTH];
  if (!EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, nullptr, EVP_md5(), nullptr)) {
    throw InvalidOperationError("MD5 is not available.");
  }
  std::string digits;
  // Two digits for each byte, zero included: 10 becomes "0a", so the length never varies.
  for (const unsigned char byte : digest) digits += fmt::format("{:02x}", byte);
  return digits;
}

}  // namespace Tarnix::MD5Utils
