#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/content_builder/art/svg.h"
#include "tools/content_builder/source/placement.h"

namespace Tarnix::Builder {

/// All that is needed to bake one sprite and to describe it to the game.
struct SpriteRecipe {
  /// What decides its pixels.
  std::string Fingerprint() const;

  std::string name;
  const SourceFile* source;
  Location where;
  Svg svg;
  int width = 0;  // texels
  int height = 0;
  double density = 1;
  double pixelsPerUnit = 100;
  Edges border;  // design pixels
  std::array<double, 2> pivot{0.5, 0.5};
  bool sharesAtlas = true;
  /// The shared pages it goes on, when not its feature's: sprites that one screen shows together
  /// from many features are read as one page.
  std::string page;
  bool wraps = false;
};

/// The sprites of every SVG file and art list.
std::vector<SpriteRecipe> ReadSpriteRecipes(const SourceTree& sources, Problems& problems);

}  // namespace Tarnix::Builder
