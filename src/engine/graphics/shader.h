#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Tarnix {

class ReadContext;
struct Data;

enum class BlendMode {
  Alpha,
  Additive,
  Opaque,  // replaces what is behind it
  Erase,   // makes what is behind it transparent
};

/// One of the engine's fixed ways to shade, found by name. shader.cpp lists them all.
struct Shader {
  /// A number that the fragment code reads from the material.
  struct Parameter {
    std::string_view name;
    float fallback = 0;
  };

  /// Null when there is no shader of that name.
  static const Shader* Find(std::string_view name);
  static std::span<const Shader> All();

  /// "Sprites/Default": the texture times the colour.
  static const Shader& Default();
  /// What the draw list uses in place of the default shader for shapes without a texture, for
  /// distance-field text and for masks.
  static const Shader& Flat();
  static const Shader& DistanceField();
  static const Shader& Mask();
  /// Whether that code leaves a pixel opaque wherever its texel and colour are: a batch of opaque
  /// texels in opaque colours then needs no blending, and hides what lies beneath it.
  static bool KeepsOpacity(const char* code);

  std::string_view name;
  /// GLSL statements that set `result`. Shaders with the same code batch together.
  const char* code = nullptr;
  std::array<Parameter, 4> parameters{};
  /// The material's texture that the code reads besides the main one, if any.
  std::string_view secondTexture{};
  BlendMode blend = BlendMode::Alpha;
  /// For models: lit by the scene's light, and depth-tested against other solids.
  bool solid = false;
  /// Reads the main texture elsewhere than at the shape's own texture coordinates.
  bool samplesAround = false;
};

/// Lets content write a `const Shader*` field by name.
void ReadValue(const Shader*& shader, const Data& data, ReadContext& context);

}  // namespace Tarnix
