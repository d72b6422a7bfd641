/*
 * Gives world renderers their materials, sort keys and visibility events. For a camera, OrderFor
 * yields a renderer's own key and GroupFor the key of the outermost enabled SortingGroup around
 * it. Asking for either visibility event puts the renderer on a shared list, which a frame step
 * goes through to compare IsVisible with the state last reported.
 */
#include "engine/graphics/renderer.h"

#include <algorithm>
#include <utility>

#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/runtime/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {
namespace {

/// While there are none, renderers needn't look for one.
Static<int> enabledGroups;

}  // namespace

/// The renderers that someone asked about their visibility, checked once a frame after drawing.
struct VisibilityWatch {
  static void Check() {
    // A destroyed renderer reads as empty here, and leaves the list.
    std::erase_if(*list, [](const Ref<Renderer>& renderer) { return !renderer; });
    // Goes over a copy, since a handler may ask another renderer for its events and so grow the
    // list in mid-loop.
    for (const Ref<Renderer>& renderer : std::vector(*list)) {
      // A handler called earlier in this loop may have destroyed this one.
      if (!renderer) continue;
      const bool visible = renderer->IsVisible();
      if (visible == renderer->_seen) continue;
      // Stored before the handlers run, so that each change is reported once. As _seen starts
      // false, a renderer first found out of view raises nothing.
      renderer->_seen = visible;
      Lifecycle::Call(*renderer,
                      [&] { (visible ? renderer->_becameVisible : renderer->_becameInvisible)(); });
    }
  }

  static inline Static<std::vector<Ref<Renderer>>> list;
};

namespace {

const FrameStep kVisibilityStep{FramePhase::Draw, &VisibilityWatch::Check, 100};

}  // namespace

Multicast<void()>& Renderer::OnBecameVisible() {
  Watch();
  return _becameVisible;
}

Multicast<void()>& Renderer::OnBecameInvisible() {
  Watch();
  return _becameInvisible;
}

void Renderer::Watch() {
  // Both events share one entry, so asking again for either must not list the renderer twice.
  if (_watched) return;
  _watched = true;
  VisibilityWatch::list->push_back(this);
}

void Renderer::Describe(Fields<Renderer>& fields) {
  fields.Optional("material", &Renderer::_material);
  fields.Optional("floats", &Renderer::_floatOverrides);
  fields.Optional("sortingLayer", &Renderer::_sortingLayer);
  fields.Optional("order", &Renderer::_sortingOrder);
}

void Renderer::SetFloatOverride(std::string_view name, float value) {
  _floatOverrides[std::string(name)] = value;
}

void Renderer::SetSortingLayerName(std::string_view name) {
  _sortingLayer.value = SortingLayers::Find(name).value_or(0);
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  // Handing a renderer the material it already has keeps _ownsMaterial, so its own copy isn't
  // copied again by the next GetMaterial.
  if (material == _material) return;
  _material = std::move(material);
  _ownsMaterial = false;
}

const Ref<Material>& Renderer::GetMaterial() {
  // The copy is made once; later calls return the same material until SetSharedMaterial puts in a
  // different one.
  if (!_ownsMaterial) {
    _material = _material ? _material->Copy() : New<Material>();
    _ownsMaterial = true;
  }
  return _material;
}

Bounds Renderer::WorldBounds() {
  return LocalBounds().Transformed(Owner().LocalToWorld());
}

bool Renderer::IsVisible() {
  if (!IsActiveAndEnabled()) return false;
  const Bounds bounds = WorldBounds();
  return std::ranges::any_of(Camera::All(), [&](const Ref<Camera>& camera) {
    return camera->Sees(Owner().Layer()) && camera->IsInView(bounds);
  });
}

std::optional<DrawOrder> Renderer::OrderFor(const Camera* camera) {
  if (!camera || !camera->Sees(Owner().Layer())) return std::nullopt;
  return DrawOrder{_sortingLayer.value, _sortingOrder, camera->DistanceTo(Owner().Position())};
}

std::optional<Drawable::Group> Renderer::GroupFor(const Camera* camera) {
  const SortingGroup* group = SortingGroup::Around(Owner());
  if (!group) return std::nullopt;
  // Measured from the group's object, not the renderer's, so that all members get the same key and
  // stay together. The id tells apart groups whose layer, order and distance are equal.
  const float distance = camera->DistanceTo(group->Owner().Position());
  return Group{{group->SortingLayer(), group->SortingOrder(), distance},
               static_cast<uint64_t>(group->Owner().Id())};
}

REGISTER_TYPE(SortingGroup);

void SortingGroup::Describe(Fields<SortingGroup>& fields) {
  fields.Optional("sortingLayer", &SortingGroup::_sortingLayer);
  fields.Optional("order", &SortingGroup::_sortingOrder);
}

SortingGroup* SortingGroup::Around(const SceneObject& object) {
  if (*enabledGroups == 0) return nullptr;

  SortingGroup* outermost = nullptr;
  // Climbs to the root without stopping at the first hit, so the last group found wins. With B
  // inside A, an object in B gets A, or B while A is disabled.
  for (const SceneObject* above = &object; above; above = above->Parent()) {
    const Ref<SortingGroup> group = above->GetComponent<SortingGroup>();
    if (group && group->IsActiveAndEnabled()) outermost = group.Get();
  }
  return outermost;
}

void SortingGroup::OnEnable() {
  // Around() trusts this count to skip its climb, so every enable must be matched by one disable.
  ++*enabledGroups;
}

void SortingGroup::OnDisable() {
  --*enabledGroups;
}

}  // namespace Tarnix
