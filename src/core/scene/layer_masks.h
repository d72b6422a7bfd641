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

  int valueIndex() const { return Layers::FromName(layerName); }
  LayerMask value() const { return LayerMask::Only(valueIndex()); }

  void Read(const Data& data, ReadContext& context) { ReadValue(layerName, data, context); }
};

}  // namespace Core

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
