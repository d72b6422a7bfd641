#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/authoring/value_traits.h"
#include "engine/scene/layers.h"

namespace Tarnix {

namespace Core {

/// One layer, which content gives by name.
struct LayerMaskSingle {
  std::string layerName = "Default";

  /// The engine numbers a name the first time it is used, so this is a layer's number whatever the
  /// name; only the 33rd name throws.
  int valueIndex() const { return Layers::FromName(layerName); }
  LayerMask value() const { return LayerMask::Only(valueIndex() & 31); }

  void Read(const Data& data, ReadContext& context) { ReadValue(layerName, data, context); }
};

}  // namespace Core

// Outside `Core`, beside the engine's `LayerMask`, as the engine's own helpers are; the program
// keeps no name outside `Tarnix`.
namespace LayerMaskExtensions {

inline LayerMask NameToMask(std::string_view layerName) {
  return LayerMask::Of({layerName});
}

inline LayerMask NamesToMask(const std::vector<std::string>& layerNames) {
  LayerMask mask;
  for (const std::string& name : layerNames) mask.bits |= NameToMask(name).bits;
  return mask;
}

/// The index is taken modulo 32.
constexpr bool ContainsIndex(LayerMask mask, int index) {
  return mask.Contains(index & 31);
}

}  // namespace LayerMaskExtensions
}  // namespace Tarnix
