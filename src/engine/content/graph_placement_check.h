#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/graph_placement.h"

namespace Tarnix {

/// "file:line: ..." for each placement whose graph is missing or places no such behaviour, the
/// graphs loaded from the content. With a `root`, the files are shown from it, as "src/...".
std::vector<std::string> FindUnplacedBehaviours(std::span<const GraphPlacement> placements,
                                                std::string_view root = {});

}  // namespace Tarnix
