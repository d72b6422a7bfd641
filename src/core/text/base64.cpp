/*
 * Converts bytes to Base64 and back through OpenSSL's block functions, trimming the extra bytes
 * those leave in the result.
 */
#include "core/text/base64.h"

#include <openssl/evp.h>

namespace Tarnix::Core::Base64 {

std::string Encode(std::span<const uint8_t> bytes) {
  // The extra byte holds the NUL that EVP_EncodeBlock writes after the digits: 4 bytes need 9, and
  // the resize leaves 8.
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  text.resize(EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(),
                              static_cast<int>(bytes.size())));
  return text;
}

std::optional<std::vector<uint8_t>> Decode(std::string_view text) {
  // OpenSSL reads '=' as zero bits wherever it stands, and leaves the padding in its result.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  if (text.size() % 4 != 0 || text.find('=') < text.size() - padding) return std::nullopt;

  std::vector<uint8_t> bytes(text.size() / 4 * 3);
  const int size = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<int>(text.size()));
  // A character outside the alphabet gives -1, and outer whitespace, which OpenSSL skips, gives a
  // smaller count.
  if (size != std::ssize(bytes)) return std::nullopt;
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace Tarnix::Core::Base64
