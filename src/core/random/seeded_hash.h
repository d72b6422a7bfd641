#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"

// Every draw that the server must be able to repeat starts from this hash, so no bit of it may
// change. It needs no running engine and may be used from any thread.

namespace Tarnix::Core {

/// Names a repeatable draw.
class IHashProvider : public virtual Object {
 public:
  virtual std::string BaseHash() const = 0;
  virtual int RandomSeed() const = 0;
};

/// A hash function together with its key.
class KeyedHasher {
 public:
  virtual ~KeyedHasher() = default;
  virtual std::vector<uint8_t> Digest(std::string_view data) const = 0;
};

namespace MathUtils {

/// 31 bits of the HMAC-SHA256 of `data`, keyed by the decimal text of `seed`. Never negative.
int ComputeHash(std::string_view data, int seed);
int ComputeHash(std::string_view data, const KeyedHasher& hash);

}  // namespace MathUtils

namespace IRandomHashProviderExtensions {

int ComputeHash(const IHashProvider& hashProvider);

}  // namespace IRandomHashProviderExtensions
}  // namespace Tarnix::Core
