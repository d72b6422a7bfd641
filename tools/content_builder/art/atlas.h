#pragma once

#include <vector>

#include "tools/content_builder/art/sprite_recipe.h"
#include "tools/content_builder/baked/asset_set.h"
#include "tools/content_builder/baked/bake_cache.h"

namespace Tarnix::Builder {

/// Lays the sprites out on pages, feature by feature, and bakes the pages that the cache lacks.
/// Adds "name.png" for each sprite and a ".page" for each texture. A drawing that can't be
/// rendered is reported and shows as magenta.
void BakeAtlases(const std::vector<SpriteRecipe>& sprites, const BakeCache& cache, AssetSet& assets,
                 Problems& problems);

}  // namespace Tarnix::Builder
