/*
 * Holds small helpers that adjust an object once, as it starts, from fields filled in beforehand.
 * Nothing is followed afterwards: later changes to the fields or the scene have no effect.
 */
#include "ui/visuals/objects/start_behaviours.h"

#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh.h"

namespace Tarnix::UI {

REGISTER_TYPE(ParentObjectToTag);
REGISTER_TYPE(TrailRendererSortingOrder);
REGISTER_TYPE(SuicideBehaviour);
REGISTER_TYPE(rotationVectorGizmo);

void ParentObjectToTag::Describe(Fields<ParentObjectToTag>& fields) {
  fields.Optional("tags", &ParentObjectToTag::tags);
}

void ParentObjectToTag::OnStart() {
  // Order is priority: the first tag that finds an object ends the search, even if that object is
  // already the parent.
  for (const std::string& tag : tags) {
    const Ref<SceneObject> parent = SceneObject::FindWithTag(tag);
    if (!parent) continue;
    if (parent != Owner().Parent()) Owner().SetParent(parent, Keep::Local);
    return;
  }
}

void TrailRendererSortingOrder::Describe(Fields<TrailRendererSortingOrder>& fields) {
  fields.Optional("sortingLayerName", &TrailRendererSortingOrder::sortingLayerName);
  fields.Optional("sortingOrderInLayer", &TrailRendererSortingOrder::sortingOrderInLayer);
}

void TrailRendererSortingOrder::OnStart() {
  const Ref<TrailRenderer> trail = GetComponent<TrailRenderer>();
  // Put on an object without a trail, it has nothing to sort.
  if (!trail) return;
  // An empty name or an order of 0 means that the trail keeps its own setting, so 0 can't be used
  // to override another order.
  if (!sortingLayerName.empty()) trail->SetSortingLayerName(sortingLayerName);
  if (sortingOrderInLayer != 0) trail->SetSortingOrder(sortingOrderInLayer);
}

void rotationVectorGizmo::Describe(Fields<rotationVectorGizmo>& fields) {
  fields.Optional("arrow", &rotationVectorGizmo::arrow);
  fields.Optional("gizmoColor", &rotationVectorGizmo::gizmoColor);
  fields.Optional("overrideVariable", &rotationVectorGizmo::overrideVariable);
}

void rotationVectorGizmo::OnStart() {
  // The value is global, so among objects using the same name the last to start wins.
  ShaderGlobals::SetVector(overrideVariable, Vector4(-Owner().Forward(), 0));
}

}  // namespace Tarnix::UI
