/*
 * Keeps a material's shader and property values and looks them up by name. The main colour and
 * main texture live in members of their own, the rest in one map for each kind of value, and the
 * named getters and setters must agree on that split. Reading a value falls back without storing
 * anything, so a name enters a map by being set or read from content.
 */
#include "engine/graphics/material.h"

#include <algorithm>
#include <utility>

#include "base/static.h"
#include "engine/authoring/fields.h"

namespace Tarnix {
namespace {

Static<Ref<Material>> defaultMaterial;

// The result points into the shader's own parameters, and is null for an empty name.
const Shader::Parameter* FindParameter(const Shader& shader, std::string_view name) {
  const auto found = std::ranges::find(shader.parameters, name, &Shader::Parameter::name);
  return name.empty() || found == shader.parameters.end() ? nullptr : &*found;
}

// Starts from a default material, so what the data leaves out keeps its default.
Ref<Asset> ReadMaterial(const Data& data, ReadContext& context) {
  const Ref<Material> material = New<Material>();
  TypeOf<Material>().Read(*material, data, context);
  return material;
}

const AssetKinds::Entry kMaterialKind{"mat", {.read = &ReadMaterial}};

}  // namespace

REGISTER_TYPE(Material);

void Material::Describe(Fields<Material>& fields) {
  fields.Optional("shader", &Material::_shader);
  fields.Optional("color", &Material::_color);
  fields.Optional("texture", &Material::_mainTexture);
  fields.Optional("textureOffset", &Material::_textureOffset);
  fields.Optional("textureScale", &Material::_textureScale);
  fields.Optional("floats", &Material::_floats);
  fields.Optional("colors", &Material::_colors);
  fields.Optional("textures", &Material::_textures);
}

Material::Material(const Shader* shader) {
  SetShader(shader);
}

const Ref<Material>& Material::Default() {
  if (!*defaultMaterial) *defaultMaterial = New<Material>();
  return *defaultMaterial;
}

Ref<Material> Material::Copy() const {
  return New<Material>(*this);
}

// Keeps `_shader` from being null, since the lookups dereference it unchecked. The material does
// not own the shader, which must outlive it; values already set stay.
void Material::SetShader(const Shader* shader) {
  _shader = shader ? shader : &Shader::Default();
}

bool Material::HasProperty(std::string_view name) const {
  const std::string key(name);
  // The second texture's name may be empty when a shader has none, so an empty name must not match
  // it. Values that were set count even if the shader has no such parameter.
  return name == kColor || name == kMainTexture || FindParameter(*_shader, name) ||
         (!name.empty() && name == _shader->secondTexture) || _floats.Contains(key) ||
         _colors.Contains(key) || _textures.Contains(key);
}

float Material::GetFloat(std::string_view name) const {
  const Shader::Parameter* parameter = FindParameter(*_shader, name);
  // For a parameter with fallback 0.5, an unset value reads 0.5 and a value set to 0 reads 0.
  return _floats.GetOr(std::string(name), parameter ? parameter->fallback : 0);
}

void Material::SetFloat(std::string_view name, float value) {
  _floats[std::string(name)] = value;
}

Color Material::GetColor(std::string_view name) const {
  return name == kColor ? _color : _colors.GetOr(std::string(name), kWhite);
}

// Sends the main colour to its member as the getter does; stored in the map under that name, it
// would never be read back.
void Material::SetColor(std::string_view name, const Color& color) {
  (name == kColor ? _color : _colors[std::string(name)]) = color;
}

Ref<Texture> Material::GetTexture(std::string_view name) const {
  return name == kMainTexture ? _mainTexture : _textures.GetOr(std::string(name));
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
  (name == kMainTexture ? _mainTexture : _textures[std::string(name)]) = std::move(texture);
}

}  // namespace Tarnix
