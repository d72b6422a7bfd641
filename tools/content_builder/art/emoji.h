#pragma once

#include <string_view>

#include "tools/content_builder/art/raster.h"

namespace Tarnix::Builder {

/// The colour picture of one emoji, centred on a square. Throws `std::runtime_error` for anything
/// but a single character that the emoji font has.
Raster RenderEmoji(std::string_view utf8);

}  // namespace Tarnix::Builder
