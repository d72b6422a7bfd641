#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/static.h"

namespace Tarnix {

/// Named values that hold for every material.
class ShaderGlobals {
 public:
  /// Towards the light that solids get while the scene has no `Light`.
  static constexpr char kLightDirection[] = "_QzLightDirection";

  static void SetVector(const std::string& name, Vector4 value) { (*_vectors)[name] = value; }
  static std::optional<Vector4> GetVector(std::string_view name) {
    const auto found = _vectors->find(name);
    if (found == _vectors->end()) return std::nullopt;
    return found->second;
  }

 private:
  static inline Static<std::map<std::string, Vector4, std::less<>>> _vectors;
};

}  // namespace Tarnix
