#pragma once

#include <string_view>

namespace Tarnix {

/// Shapes a progress of 0 to 1. Gives 0 at 0 and 1 at 1, and may overshoot in between.
using Easing = float (*)(float progress);

/// `linear`, `smooth`, `step`, or `in`, `out` or `inOut` followed by `Sine`, `Quad`, `Cubic`,
/// `Quint`, `Back`, `Elastic` or `Bounce`. Null for any other name.
Easing FindEasing(std::string_view name);

}  // namespace Tarnix
