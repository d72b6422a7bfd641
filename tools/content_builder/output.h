#pragma once

#include <filesystem>
#include <set>
#include <string_view>

#include "tools/content_builder/baked/asset_set.h"
#include "tools/content_builder/source/source_tree.h"

namespace Tarnix::Builder {

/// The folder that a build fills. Files are replaced whole, and only when they differ, so a game
/// that is running keeps what it has mapped.
class OutputFolder {
 public:
  explicit OutputFolder(std::filesystem::path root) : _root(std::move(root)) {}

  /// Throws when the file can't be written.
  void Write(const std::filesystem::path& relative, std::string_view bytes);
  /// Deletes what earlier builds left in the folders that the builder fills.
  void RemoveStaleFiles() const;

 private:
  std::filesystem::path _root;
  std::set<std::filesystem::path> _written;
};

/// Writes the built-in pack, the bundles, and the manifests that say where each asset is.
void WritePacks(const AssetSet& assets, const SourceTree& sources, OutputFolder& output);

}  // namespace Tarnix::Builder
