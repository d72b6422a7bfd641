#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/static.h"
#include "engine/graphics/texture.h"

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

  static void SetTexture(const std::string& name, Ref<Texture> texture) {
    (*_textures)[name] = std::move(texture);
  }
  /// Null when none was set under that name.
  static Ref<Texture> GetTexture(std::string_view name) {
    const auto found = _textures->find(name);
    return found == _textures->end() ? nullptr : found->second;
  }

 private:
  static inline Static<std::map<std::string, Vector4, std::less<>>> _vectors;
  static inline Static<std::map<std::string, Ref<Texture>, std::less<>>> _textures;
};

}  // namespace Tarnix
