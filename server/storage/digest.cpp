#include "server/storage/digest.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

#include "base/format.h"

namespace Tarnix::Server {
namespace {

using Block = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

std::string Hex(const Block& block) {
  std::string text;
  for (const unsigned byte : block) text += ToText(byte, "x2");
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
  if (RAND_bytes(token.data(), token.size()) != 1) throw IoError("The system has no randomness.");
  return Hex(token);
}

}  // namespace Tarnix::Server
