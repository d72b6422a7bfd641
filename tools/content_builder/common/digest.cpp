/*
 * Wraps OpenSSL to give MD5 digests, as raw bytes or as lower-case hex made from them, and Base64
 * text.
 */
#include "tools/content_builder/common/digest.h"

#include <fmt/core.h>
#include <openssl/evp.h>

namespace Tarnix::Builder {

std::string Digest(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  return {reinterpret_cast<const char*>(digest), size};
}

std::string HexDigest(std::string_view bytes) {
  std::string hex;
  for (const unsigned char byte : Digest(bytes)) hex += fmt::format("{:02x}", byte);
  return hex;
}

std::string Base64(std::string_view bytes) {
  // Four characters for every three bytes begun, and one for the zero that EVP_EncodeBlock puts at
  // the end: 4 bytes need 6 / 3 * 4 + 1 = 9. Resizing to the returned 8 drops that zero.
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                              reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size())));
  return text;
}

}  // namespace Tarnix::Builder
