/*
 * Turns a text and a seed into one repeatable int: the seed becomes the key of an HMAC, and four
 * bytes of the digest are packed into the result.
 */
#include "core/random/seeded_hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include "base/errors.h"

namespace Tarnix::Core {
namespace {

class HmacSha256 final : public KeyedHasher {
 public:
  explicit HmacSha256(std::string key) : _key(std::move(key)) {}

  std::vector<uint8_t> Digest(std::string_view data) const override {
    std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
    if (!HMAC(EVP_sha256(), _key.data(), static_cast<int>(_key.size()),
              reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest.data(), nullptr)) {
      throw InvalidOperationError("HMAC-SHA256 is not available.");
    }
    return digest;
  }

 private:
  std::string _key;
};

}  // namespace

int MathUtils::ComputeHash(std::string_view data, int seed) {
  // A seed of -5 gives the two-character key "-5".
  return ComputeHash(data, HmacSha256(std::to_string(seed)));
}

int MathUtils::ComputeHash(std::string_view data, const KeyedHasher& hash) {
  const std::vector<uint8_t> digest = hash.Digest(data);
  // Byte 7 is the highest one read below; a hasher other than `HmacSha256` may return fewer.
  if (digest.size() < 8) throw IndexOutOfRangeError("A digest needs at least eight bytes.");
  // The mask clears the sign bit: bytes 7, 5, 3 and 2 holding FF, 01, 02 and 03 give 0x7F010203.
  return (digest[7] & 0x7F) << 24 | digest[5] << 16 | digest[3] << 8 | digest[2];
}

int IRandomHashProviderExtensions::ComputeHash(const IHashProvider& hashProvider) {
  const std::string baseHash = hashProvider.BaseHash();
  return MathUtils::ComputeHash(baseHash, hashProvider.RandomSeed());
}

}  // namespace Tarnix::Core
