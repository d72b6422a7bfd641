#pragma once

#include "tools/content_builder/baked/asset_set.h"
#include "tools/content_builder/baked/bake_cache.h"
#include "tools/content_builder/source/source_tree.h"

namespace Tarnix::Builder {

/// Adds "name.wav" for every entry of every sound list.
void BakeSounds(const SourceTree& sources, const BakeCache& cache, AssetSet& assets,
                Problems& problems);

}  // namespace Tarnix::Builder
