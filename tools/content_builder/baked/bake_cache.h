#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tarnix::Builder {

/// Remembers the results of slow work under a digest of its recipe, in a folder that every build
/// on the machine shares. Any thread and any number of builders may use it at once.
class BakeCache {
 public:
  explicit BakeCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

  /// Under $XDG_CACHE_HOME, or ~/.cache.
  static std::filesystem::path DefaultFolder();

  std::optional<std::string> Find(std::string_view recipe) const;
  void Store(std::string_view recipe, std::string_view result) const;

  /// The remembered result, or else what `bake` makes. `recipe` must hold all that it depends on.
  std::string Get(std::string_view recipe, const std::function<std::string()>& bake) const;

 private:
  std::filesystem::path PathOf(std::string_view recipe) const;

  std::filesystem::path _folder;
};

}  // namespace Tarnix::Builder
