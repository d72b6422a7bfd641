#include "engine/graphics/mesh_renderer.h"

#include <algorithm>

#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/draw_list.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader_globals.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {
namespace {

constexpr float kAmbientShare = 0.45f;

Static<Ref<Light>> latestLight;

Vector3 AmbientLightDirection() {
  const auto toLight = ShaderGlobals::GetVector(ShaderGlobals::kLightDirection);
  return Normalized(toLight ? -Vector3(*toLight) : Vector3(0.4f, -0.6f, 0.7f));
}

}  // namespace

REGISTER_TYPE(MeshRenderer);

void MeshRenderer::Describe(Fields<MeshRenderer>& fields) {
  fields.Inherit<Renderer>();
  fields.Optional("mesh", &MeshRenderer::_mesh);
  fields.Optional("shape", &MeshRenderer::_shape);
  fields.Optional("color", &MeshRenderer::_color);
}

void MeshRenderer::Draw(DrawList& list) {
  const Mesh& mesh = *SharedMesh();
  const Material* material = SharedMaterial().Get();
  const bool lit =
      material && material->GetShader().solid && mesh.Normals().size() == mesh.VertexCount();
  list.Add(lit ? Lit(mesh) : mesh.GetGeometry(), Owner().LocalToWorld(),
           {.material = material, .tint = _color, .floats = &FloatOverrides()});
}

// Lighting by vertex, here, keeps the fragment shader as cheap as a sprite's.
const Geometry& MeshRenderer::Lit(const Mesh& mesh) {
  const Ref<Light>& light = *latestLight;
  const bool shines = light && light->IsActiveAndEnabled();
  const Vector3 along = shines ? light->Owner().Forward() : AmbientLightDirection();
  const Vector3 toLight = glm::conjugate(Owner().Rotation()) * -along;
  const Color direct = (shines ? light->GetColor() : kWhite) * (1 - kAmbientShare);

  _lit = mesh.GetGeometry();
  for (size_t i = 0; i < _lit.vertices.size(); ++i) {
    const float facing = std::max(glm::dot(mesh.Normals()[i], toLight), 0.f);
    const Color received = (kWhite * kAmbientShare + direct * facing).WithAlpha(1);
    Color32& color = _lit.vertices[i].color;
    color = Color32::From(color.ToColor() * received);
  }
  return _lit;
}

REGISTER_TYPE(Light);

void Light::Describe(Fields<Light>& fields) {
  fields.Optional("color", &Light::_color);
}

void Light::OnEnable() {
  *latestLight = this;
}

}  // namespace Tarnix
