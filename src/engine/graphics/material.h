#pragma once

#include <string>
#include <string_view>

#include "base/ordered_map.h"
#include "engine/authoring/asset.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/texture.h"

namespace Tarnix {

template <class T>
class Fields;

/// A shader with values for its named properties. Every shader has the colour "_Color" and the
/// texture "_MainTex"; materials that differ only in that colour still batch together.
class Material final : public Asset {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  static void Describe(Fields<Material>& fields);

  Material() = default;
  /// A null shader gives the default one.
  explicit Material(const Shader* shader);

  /// The shared material of whatever has none of its own.
  static const Ref<Material>& Default();

  Ref<Material> Copy() const;

  const Shader& GetShader() const { return *_shader; }
  void SetShader(const Shader* shader);

  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }

  const Ref<Texture>& MainTexture() const { return _mainTexture; }
  void SetMainTexture(Ref<Texture> texture) { _mainTexture = std::move(texture); }
  Vector2 MainTextureOffset() const { return _textureOffset; }
  void SetMainTextureOffset(Vector2 offset) { _textureOffset = offset; }
  Vector2 MainTextureScale() const { return _textureScale; }
  void SetMainTextureScale(Vector2 scale) { _textureScale = scale; }

  /// Whether the shader reads a property of that name, or one has been set.
  bool HasProperty(std::string_view name) const;

  /// An unset property reads as the shader's fallback, or else as zero, white or empty.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& color);
  Ref<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Ref<Texture> texture);

 private:
  const Shader* _shader = &Shader::Default();
  Color _color{1, 1, 1, 1};
  Ref<Texture> _mainTexture;
  Vector2 _textureOffset{0};
  Vector2 _textureScale{1};
  OrderedMap<std::string, float> _floats;
  OrderedMap<std::string, Color> _colors;
  OrderedMap<std::string, Ref<Texture>> _textures;
};

}  // namespace Tarnix
