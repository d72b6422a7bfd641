#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnix {

/// The version of a bundle: a digest of its content, or a number.
struct Hash128 {
  static Hash128 FromVersion(int32_t version) { return {0, static_cast<uint32_t>(version)}; }
  /// From 32 hexadecimal digits.
  static std::optional<Hash128> Parse(std::string_view text);

  std::string ToString() const;
  bool operator==(const Hash128&) const = default;

  uint64_t high = 0;
  uint64_t low = 0;
};

/// The bundles kept in the data directory, by name and version. Wherever a `bundle` is asked for,
/// its name, path or address will do: "room", "2.0/room.unity3d" and so on are one bundle.
namespace BundleCache {

/// The cache is only files, and needs no time to start.
inline bool IsReady() {
  return true;
}

bool Holds(std::string_view bundle, Hash128 version);
std::vector<Hash128> VersionsOf(std::string_view bundle);
/// Keeps that copy from expiring.
void MarkUsed(std::string_view bundle, Hash128 version);

void Remove(std::string_view bundle, Hash128 version);
void RemoveAllVersions(std::string_view bundle);
void Clear();

// Setting a limit evicts at once, least recently used first; either limit at 0 empties the cache.
// Bundles that are open stay usable.
int64_t SpaceUsed();
int64_t MaximumSpace();
void SetMaximumSpace(int64_t bytes);
int ExpirationDelay();
void SetExpirationDelay(int seconds);

// For `BundleRequest`.
std::filesystem::path PathOf(std::string_view bundle, Hash128 version);
void EnforceLimits();

}  // namespace BundleCache
}  // namespace Tarnix
