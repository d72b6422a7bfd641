/*
 * Small components that change how a model or an image is drawn: they move texture offsets, shift
 * a shader's sweep, pulse a light, write positions into vertex colours and swap meshes by
 * distance. The scroller, the light and the level switcher register a callback for each update
 * when enabled and take it off when disabled; the others act at their start or when called. What
 * they write to a shared mesh or material reaches its other users too.
 */
#include "ui/visuals/effects/model_effects.h"

#include <cmath>
#include <limits>

#include "base/log.h"
#include "base/numbers.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"

namespace Tarnix::UI {
namespace {

constexpr char kNotEnoughMaterials[] = "You have not specified enough materials!";

// Keeps the fraction of each part, so a long scroll never grows large enough to lose precision.
// Since floor rounds down, 1.25 becomes 0.25 and -0.25 becomes 0.75, which lets a negative speed
// wrap as well.
Vector2 Wrapped(Vector2 offset) {
  return {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y)};
}

}  // namespace

// Scrolling.

REGISTER_TYPE(ScrollingUVs);

void ScrollingUVs::Describe(Fields<ScrollingUVs>& fields) {
  fields.Optional("objectToAnimate", &ScrollingUVs::objectToAnimate);
  fields.Optional("origin", &ScrollingUVs::origin);
  fields.Optional("speed", &ScrollingUVs::speed);
  fields.Optional("modifySharedMaterial", &ScrollingUVs::modifySharedMaterial);
  fields.Method("Reset", &ScrollingUVs::Reset);
}

void ScrollingUVs::OnStart() {
  const SceneObject& root = objectToAnimate ? *objectToAnimate : Owner();
  _renderers = root.GetComponentsInChildren<Renderer>();
  // The materials are gathered only here, so the switch has to be set before the start.
  if (!modifySharedMaterial) {
    for (const Ref<Renderer>& renderer : _renderers) _materials.push_back(renderer->GetMaterial());
  }
  offset = origin;
}

void ScrollingUVs::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForUpdate(Bind(this, &ScrollingUVs::HandleUpdate));
}

void ScrollingUVs::OnDisable() {
  // Bound anew rather than kept: it is matched to the one registered by its object and method.
  Core::EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &ScrollingUVs::HandleUpdate));
}

void ScrollingUVs::HandleUpdate() {
  offset = Wrapped(offset + speed * Time::Delta());
  if (!modifySharedMaterial) {
    for (const Ref<Material>& material : _materials) material->SetMainTextureOffset(offset);
    return;
  }
  // The shared material is looked up at every update, so one swapped in later scrolls too, and a
  // renderer that has gone is skipped.
  for (const Ref<Renderer>& renderer : _renderers) {
    if (renderer && renderer->SharedMaterial()) {
      renderer->SharedMaterial()->SetMainTextureOffset(offset);
    }
  }
}

// Offsets by index.

REGISTER_TYPE(CharUVOffset);

void CharUVOffset::Describe(Fields<CharUVOffset>& fields) {
  fields.Optional("materials", &CharUVOffset::materials);
  fields.Optional("offsets", &CharUVOffset::offsets);
  fields.Method("OffsetUVFirstMtl", &CharUVOffset::OffsetUVFirstMtl);
  fields.Method("OffsetUVSecondMtl", &CharUVOffset::OffsetUVSecondMtl);
}

// The material is checked first, by count and then by presence, and a lack of it is logged. An
// index outside the offsets is passed over in silence: with four offsets, -1 and 4 both leave the
// material as it was.
void CharUVOffset::Offset(int material, int offsetIndex, const char* missing) {
  if (static_cast<int>(materials.size()) <= material) return Log::Error(kNotEnoughMaterials);
  if (!materials[material]) return Log::Error(missing);
  if (offsetIndex < 0 || offsetIndex >= static_cast<int>(offsets.size())) return;
  materials[material]->SetMainTextureOffset(offsets[offsetIndex]);
}

void CharUVOffset::OffsetUVFirstMtl(int offsetIndex) {
  Offset(kMtlOne, offsetIndex, "Please assign a material to mtl 1!");
}

void CharUVOffset::OffsetUVSecondMtl(int offsetIndex) {
  Offset(kMtlTwo, offsetIndex, "Please assign a material to mtl 2!");
}

// Sweeps out of step.

REGISTER_TYPE(HighlightSweepRandomTimeOffset);

void HighlightSweepRandomTimeOffset::Describe(Fields<HighlightSweepRandomTimeOffset>& fields) {
  fields.Optional("currentRenderer", &HighlightSweepRandomTimeOffset::currentRenderer);
  fields.Optional("image", &HighlightSweepRandomTimeOffset::image);
  fields.Optional("minDelay", &HighlightSweepRandomTimeOffset::minDelay);
  fields.Optional("maxDelay", &HighlightSweepRandomTimeOffset::maxDelay);
}

void HighlightSweepRandomTimeOffset::OnStart() {
  timeOffset = Random::Range(minDelay, maxDelay);
  // Looks on its own object only when the template names neither; when it names one, the other
  // stays empty.
  if (!currentRenderer && !image) {
    currentRenderer = GetComponent<Renderer>();
    image = GetComponent<Image>();
  }
  if (currentRenderer) currentRenderer->GetMaterial()->SetFloat("_Offset", timeOffset);
  if (image) {
    // An image gets a material of its own, so that others drawn with the same one keep their own
    // offset and don't sweep in step with it.
    const Ref<Material> copy =
        image->GetMaterial() ? image->GetMaterial()->Copy() : New<Material>();
    copy->SetFloat("_Offset", timeOffset);
    image->SetMaterial(copy);
  }
}

// A pulsing light.

REGISTER_TYPE(FiddleWithLight);

void FiddleWithLight::Describe(Fields<FiddleWithLight>& fields) {
  fields.Optional("color1", &FiddleWithLight::color1);
  fields.Optional("color2", &FiddleWithLight::color2);
}

void FiddleWithLight::OnWake() {
  _light = GetComponent<Light>();
}

void FiddleWithLight::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForUpdate(Bind(this, &FiddleWithLight::HandleUpdate));
}

void FiddleWithLight::OnDisable() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &FiddleWithLight::HandleUpdate));
}

void FiddleWithLight::HandleUpdate() {
  // Runs up and down between 0 and 1, turning only once it has passed an end. It can therefore
  // stand up to a step outside the range, which is why the colour uses a clamped copy.
  interp += up ? kStep : -kStep;
  if (up && interp > 1) up = false;
  if (!up && interp < 0) up = true;
  const float t = Clamp01(interp);
  if (_light) {
    _light->SetColor({color1.r + (color2.r - color1.r) * t, color1.g + (color2.g - color1.g) * t,
                      color1.b + (color2.b - color1.b) * t, 0});
  }
  // The sway is added to the present rotation at each update, one way while rising and the other
  // way while falling, and it is strongest near 1. It goes on even when the object has no light.
  const float sign = up ? 1.0f : -1.0f;
  const Vector3 sway = sign * Vector3(interp * 0.2f, interp * 0.4f, interp * 0.4f);
  Owner().SetLocalRotation(Owner().LocalRotation() * FromEuler(sway));
}

// Positions in colours.

REGISTER_TYPE(StoreVertPositions);

void StoreVertPositions::OnStart() {
  const Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>();
  if (!renderer) return;
  Mesh& mesh = *renderer->SharedMesh();
  // A copy is changed, and the mesh sees nothing until it is handed back. The x, y and z of each
  // vertex become its red, green and blue, with alpha at one; the normals are passed on as they
  // were.
  Geometry geometry = mesh.GetGeometry();
  for (Vertex& vertex : geometry.vertices) {
    vertex.color = Color32::From({vertex.position.x, vertex.position.y, vertex.position.z, 1});
  }
  // On the shared mesh, so that every user of it sees the colours.
  mesh.SetGeometry(std::move(geometry), mesh.Normals());
}

// Levels of detail.

REGISTER_TYPE(CharacterLODController);

void CharacterLODController::Describe(Fields<CharacterLODController>& fields) {
  fields.Optional("lodMeshes", &CharacterLODController::lodMeshes);
  fields.Optional("materials", &CharacterLODController::materials);
  fields.Optional("distances", &CharacterLODController::distances);
}

void CharacterLODController::OnStart() {
  // Two distances part three levels, so they need three meshes and three materials. These two
  // checks keep every level that the update picks within both lists, and Use relies on that.
  if (lodMeshes.size() != distances.size() + 1) {
    Log::Warning(
        "{0}: doesn't have proper inputs.  Make sure the number of meshes is one more than the "
        "number of distances.",
        Owner().Name());
    return SetEnabled(false);
  }
  if (materials.size() != lodMeshes.size()) {
    Log::Warning(
        "{0}: doesn't have proper inputs.  Make sure the number of meshes is equal to the number "
        "of materials.",
        Owner().Name());
    return SetEnabled(false);
  }
  // A skinned renderer on its own object comes first; a plain one is looked for, among the
  // children too, only when there is none.
  _skinned = GetComponent<SkinnedMeshRenderer>();
  if (!_skinned) _renderer = GetComponentInChildren<MeshRenderer>();
  _squaredDistances.clear();
  // Squared once here, so that the update can compare without taking a root.
  for (const float distance : distances) _squaredDistances.push_back(distance * distance);
}

void CharacterLODController::Use(int level) {
  if (_skinned) {
    _skinned->SetSharedMesh(lodMeshes[level]);
    _skinned->SetSharedMaterial(materials[level]);
  } else if (_renderer) {
    _renderer->SetSharedMesh(lodMeshes[level]);
    _renderer->SetSharedMaterial(materials[level]);
  }
}

void CharacterLODController::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForUpdate(Bind(this, &CharacterLODController::HandleUpdate));
}

void CharacterLODController::OnDisable() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(
      Bind(this, &CharacterLODController::HandleUpdate));
}

void CharacterLODController::HandleUpdate() {
  const Ref<Camera> camera = Camera::Main();
  if (!camera || (!_skinned && !_renderer)) return;
  _lastCameraPosition = camera->Owner().Position();
  const Vector3 apart = _lastCameraPosition - Owner().Position();
  const float squared = glm::dot(apart, apart);
  const int count = static_cast<int>(lodMeshes.size());
  // The distances must run from the farthest to the nearest, as each one is the upper bound of the
  // next band. With 20 and 10 and three meshes, the squares are 400 and 100: at 25 away, 625 is
  // over 400 and picks level 2; at 15, 225 lies between them and picks level 1.
  float upper = std::numeric_limits<float>::max();
  for (size_t j = 0; j < _squaredDistances.size(); ++j) {
    const float lower = _squaredDistances[j];
    if (lower < squared && squared < upper) Use(count - 1 - static_cast<int>(j));
    upper = lower;
  }
  // Nearer than the last distance, the first mesh is used: at 5 away, 25 is under 100. With no
  // distances and a single mesh the bound is the largest float, so that mesh serves at any
  // ordinary distance.
  const float nearest =
      _squaredDistances.empty() ? std::numeric_limits<float>::max() : _squaredDistances.back();
  if (0 < squared && squared < nearest) Use(0);
}

}  // namespace Tarnix::UI
