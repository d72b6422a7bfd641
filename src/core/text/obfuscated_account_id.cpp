/*
 * Derives a fixed-length hexadecimal name from an account's number by hashing it with SHA-256.
 */
#include "core/text/obfuscated_account_id.h"

#include <openssl/sha.h>

#include <array>

namespace Tarnix::Core {

std::string ObfuscatedAccountId(int32_t accountId) {
  if (accountId < 1) return {};
  // The prefix is hashed too, so changing a letter of it changes the result for every account.
  const std::string text = "glimmerhall account " + std::to_string(accountId);
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace Tarnix::Core
