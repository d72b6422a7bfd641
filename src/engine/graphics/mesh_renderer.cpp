/*
 * Prepares meshes on the processor and adds them to a draw list in their object's space. A plain
 * mesh is copied only when it is to be lit; a skinned one is always copied, bent by its bones and
 * then lit in place. Lighting writes into vertex colours, so it must work on a renderer's own copy
 * and never on the shared mesh. The light enabled last is kept in one place that all renderers
 * read.
 */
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

// What a vertex receives even when turned away from the light; the direct light has the remaining
// 0.55.
constexpr float kAmbientShare = 0.45f;

Static<Ref<Light>> latestLight;

// Gives the way the light travels, like a light's forward axis. The shader global points towards
// the light, hence the minus.
Vector3 AmbientLightDirection() {
  const auto toLight = ShaderGlobals::GetVector(ShaderGlobals::kLightDirection);
  return Normalized(toLight ? -Vector3(*toLight) : Vector3(0.4f, -0.6f, 0.7f));
}

bool IsLit(const Material* material, const Geometry& geometry,
           const std::vector<Vector3>& normals) {
  // Equal counts are what lets the lighting index the normals by vertex.
  return material && material->GetShader().solid && normals.size() == geometry.vertices.size();
}

// Lighting by vertex, here, keeps the fragment shader as cheap as a sprite's. The normals are in
// the space of the object, which faces as `owner` does.
void LightVertices(Geometry& geometry, const std::vector<Vector3>& normals,
                   const SceneObject& owner) {
  const Ref<Light>& light = *latestLight;
  // A light that is switched off stays the latest one, so it is asked at each use; an earlier
  // light does not take over.
  const bool shines = light && light->IsActiveAndEnabled();
  const Vector3 along = shines ? light->Owner().Forward() : AmbientLightDirection();
  // The conjugate undoes the object's rotation. Turning the one direction into object space spares
  // turning every normal into the world.
  const Vector3 toLight = glm::conjugate(owner.Rotation()) * -along;
  const Color direct = (shines ? light->GetColor() : kWhite) * (1 - kAmbientShare);

  for (size_t i = 0; i < geometry.vertices.size(); ++i) {
    const float facing = std::max(glm::dot(normals[i], toLight), 0.f);
    // Under white light a vertex facing it gets 0.45 + 0.55 = 1, one at a facing of 0.5 gets
    // 0.725, and one turned away 0.45. Alpha is set to 1 so that light leaves the vertex's own
    // alpha alone.
    const Color received = (kWhite * kAmbientShare + direct * facing).WithAlpha(1);
    Color32& color = geometry.vertices[i].color;
    color = Color32::From(color.ToColor() * received);
  }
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
  const bool lit = IsLit(material, mesh.GetGeometry(), mesh.Normals());
  list.Add(lit ? Lit(mesh) : mesh.GetGeometry(), Owner().LocalToWorld(),
           {.material = material, .tint = _color, .floats = &FloatOverrides()});
}

const Geometry& MeshRenderer::Lit(const Mesh& mesh) {
  // Other renderers may show the same mesh, so the light goes into a copy. The result holds until
  // the next call overwrites it.
  _lit = mesh.GetGeometry();
  LightVertices(_lit, mesh.Normals(), Owner());
  return _lit;
}

REGISTER_TYPE(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& fields) {
  fields.Inherit<Renderer>();
  fields.Optional("mesh", &SkinnedMeshRenderer::_mesh);
  fields.Optional("bones", &SkinnedMeshRenderer::_bones);
  fields.Optional("color", &SkinnedMeshRenderer::_color);
}

// Starts over from the shared mesh at each call, so bends and light from an earlier call do not
// add up.
const Geometry& SkinnedMeshRenderer::BentGeometry() {
  _bent.Clear();
  _bentNormals.clear();
  if (!_mesh) return _bent;
  _bent = _mesh->GetGeometry();
  _bentNormals = _mesh->Normals();
  const std::vector<BoneWeight>& weights = _mesh->BoneWeights();
  // Also guards the loop below, which indexes the weights by vertex.
  if (_bones.empty() || weights.size() != _bent.vertices.size()) return _bent;

  // Each bone's bend: from the mesh, through where the bone stood then, to where it stands now,
  // and back into this object's space.
  const Matrix4 worldToLocal = Owner().WorldToLocal();
  const std::vector<Matrix4>& bindPoses = _mesh->BindPoses();
  std::vector<std::optional<Matrix4>> bends(_bones.size());
  for (size_t bone = 0; bone < _bones.size(); ++bone) {
    if (!_bones[bone]) continue;
    // A bone beyond the list of bind poses counts as having stood at the mesh's origin.
    const Matrix4 bindPose = bone < bindPoses.size() ? bindPoses[bone] : Matrix4(1);
    // Applied from right to left. For a bone that stood at (0, 1, 0) and now stands at (1, 1, 0),
    // the bind pose shifts by (0, -1, 0) and the bone by (1, 1, 0), so its vertices move by (1, 0,
    // 0).
    bends[bone] = worldToLocal * _bones[bone]->LocalToWorld() * bindPose;
  }

  const bool hasNormals = _bentNormals.size() == _bent.vertices.size();
  for (size_t i = 0; i < _bent.vertices.size(); ++i) {
    Matrix4 bend(0);
    float total = 0;
    for (size_t slot = 0; slot < 4; ++slot) {
      const int bone = weights[i].boneIndex[slot];
      const float share = weights[i].weight[slot];
      if (share <= 0 || bone < 0 || static_cast<size_t>(bone) >= bends.size() || !bends[bone]) {
        continue;
      }
      bend += *bends[bone] * share;
      total += share;
    }
    // No usable bone: the vertex stays where the mesh has it, and nothing is divided by 0.
    if (total <= 0) continue;
    // Makes up for bones passed over. With shares 0.5 and 0.5 and the second bone gone, the total
    // is 0.5 and the first bone counts in full.
    bend /= total;
    Vector3& position = _bent.vertices[i].position;
    position = MultiplyPoint(bend, position);
    // The 3x3 part leaves out the shift, which must not affect a direction.
    if (hasNormals) _bentNormals[i] = Normalized(glm::mat3(bend) * _bentNormals[i]);
  }
  return _bent;
}

Bounds SkinnedMeshRenderer::LocalBounds() {
  // A box that was set also spares bending the whole mesh just to measure it.
  if (_localBounds) return *_localBounds;
  const Geometry& bent = BentGeometry();
  if (bent.vertices.empty()) return {};
  Bounds bounds{bent.vertices.front().position, Vector3(0)};
  for (const Vertex& vertex : bent.vertices) bounds.Encapsulate(vertex.position);
  return bounds;
}

void SkinnedMeshRenderer::Draw(DrawList& list) {
  if (!_mesh) return;
  // Must run before the lit check, which compares the bent vertices with the bent normals.
  // Afterwards `_bent` keeps the lit colours until it is bent again.
  BentGeometry();
  const Material* material = SharedMaterial().Get();
  if (IsLit(material, _bent, _bentNormals)) LightVertices(_bent, _bentNormals, Owner());
  list.Add(_bent, Owner().LocalToWorld(),
           {.material = material, .tint = _color, .floats = &FloatOverrides()});
}

REGISTER_TYPE(Light);

void Light::Describe(Fields<Light>& fields) {
  fields.Optional("color", &Light::_color);
}

// Takes the place of whichever light was enabled before.
void Light::OnEnable() {
  *latestLight = this;
}

}  // namespace Tarnix
