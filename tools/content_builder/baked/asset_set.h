#pragma once

#include <map>
#include <string>

#include "tools/content_builder/source/node.h"

namespace Tarnix::Builder {

/// Something that is ready to go into a pack.
struct BuiltAsset {
  std::string key;
  std::string bundle;  // empty when built in
  Node description;
  std::string payload;  // compressed
};

/// All the assets of a build, whose keys are unique even when case is ignored: the game's bundle
/// loader ignores it.
class AssetSet {
 public:
  explicit AssetSet(Problems& problems) : _problems(problems) {}

  /// Keeps the first asset of each key and reports the others.
  void Add(BuiltAsset asset);

  const std::map<std::string, BuiltAsset>& ByFoldedKey() const { return _assets; }

 private:
  Problems& _problems;
  std::map<std::string, BuiltAsset> _assets;
};

}  // namespace Tarnix::Builder
