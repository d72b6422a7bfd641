#include "engine/animation/graph_placement.h"

#include <vector>

namespace Tarnix {
namespace {

// Filled before main, and constant from then on.
std::vector<GraphPlacement>& Registered() {
  static std::vector<GraphPlacement> placements;
  return placements;
}

}  // namespace

std::span<const GraphPlacement> GraphPlacement::All() {
  return Registered();
}

bool GraphPlacement::Add(const GraphPlacement& placement) {
  Registered().push_back(placement);
  return true;
}

}  // namespace Tarnix
