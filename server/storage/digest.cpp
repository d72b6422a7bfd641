/*
 * Turns 32 bytes, either a SHA-256 digest or fresh random ones, into lowercase hexadecimal text
 * through one shared helper.
 */
#include "server/storage/digest.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

#include "base/errors.h"

namespace Tarnix::Server {
namespace {

using Block = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

/// Every call digests its session token, so this is a table, not a format.
std::string Hex(const Block& block) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * block.size(), '0');
  // The high half goes first: a byte of 63 is 3 and 15, written "3f".
  for (size_t i = 0; i < block.size(); ++i) {
    text[2 * i] = kDigits[block[i] >> 4];
    text[2 * i + 1] = kDigits[block[i] & 15];
  }
  return text;
}

}  // namespace

std::string Digest(std::string_view data) {
  Block digest;
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return Hex(digest);
}

std::string RandomToken() {
  Block token;
  // Without this check, a failure would hand out a token made of uninitialized bytes.
  if (RAND_bytes(token.data(), token.size()) != 1) throw IoError("The system has no randomness.");
  return Hex(token);
}

}  // namespace Tarnix::Server
