/*
 * Files assets under their lower-case key, so "Coin.png" and "coin.png" collide, while the stored
 * asset keeps its own spelling for the packs and for the report about a duplicate.
 */
#include "tools/content_builder/baked/asset_set.h"

#include <fmt/core.h>

#include <cctype>

namespace Tarnix::Builder {

void AssetSet::Add(BuiltAsset asset) {
  std::string folded = asset.key;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
  if (const auto known = _assets.find(folded); known != _assets.end()) {
    _problems.Add(asset.description.where,
                  fmt::format("'{}' is already defined at {}", known->second.key,
                              known->second.description.where.ToString()));
    return;
  }
  _assets.emplace(std::move(folded), std::move(asset));
}

}  // namespace Tarnix::Builder
