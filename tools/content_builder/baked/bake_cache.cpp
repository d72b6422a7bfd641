#include "tools/content_builder/baked/bake_cache.h"

#include <cstdlib>

#include "engine/storage/files.h"
#include "tools/content_builder/common/digest.h"

namespace Tarnix::Builder {

std::filesystem::path BakeCache::DefaultFolder() {
  std::filesystem::path root = std::filesystem::temp_directory_path();
  if (const char* home = std::getenv("HOME")) root = std::filesystem::path(home) / ".cache";
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) root = cache;
  return root / "glimmerhall-content";
}

std::optional<std::string> BakeCache::Find(std::string_view recipe) const {
  return Files::Read(PathOf(recipe));
}

void BakeCache::Store(std::string_view recipe, std::string_view result) const {
  // A cache that can't be written only makes the next build slower.
  std::ignore = Files::WriteAtomically(PathOf(recipe), result);
}

std::string BakeCache::Get(std::string_view recipe,
                           const std::function<std::string()>& bake) const {
  if (auto known = Find(recipe)) return std::move(*known);
  std::string result = bake();
  Store(recipe, result);
  return result;
}

std::filesystem::path BakeCache::PathOf(std::string_view recipe) const {
  // The build defines BAKER_VERSION as a digest of the baking code, so a change to that code
  // never meets old results.
  return _folder / BAKER_VERSION / HexDigest(recipe);
}

}  // namespace Tarnix::Builder
