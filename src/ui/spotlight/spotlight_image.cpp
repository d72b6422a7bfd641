/*
 * Puts a hole in place for one render of the spotlight texture and takes it back afterwards. The
 * manager lights its holes, renders, then ends each lighting; the count, layer and parent noted in
 * between carry the state across. A hole on a world object is measured through the main camera and
 * placed through the canvas's own, so the manager hands the canvas its spotlight camera before
 * lighting any.
 */
#include "ui/spotlight/spotlight_image.h"

#include "base/log.h"
#include "core/scene/bounds_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(SpotlightImage);

void SpotlightImage::Describe(Fields<SpotlightImage>& fields) {
  fields.Optional("spotlightImage", &SpotlightImage::_spotlightImage);
  fields.Optional("localCanvas", &SpotlightImage::_localCanvas);
  fields.Optional("localRectTransform", &SpotlightImage::_localRectTransform);
}

void SpotlightImage::OnWake() {
  // Lighting uses both without a check, so a hole lacking either goes at once.
  if (!_spotlightImage || !_localCanvas) return Destroy(*this);
  if (!_localRectTransform) _localRectTransform = &_localCanvas->GetRectTransform();
  _spotlightImage->SetEnabled(false);
}

// The manager may hold one hole twice and light it twice in a render: only the first lighting
// notes where the hole was, and only the last end puts it back, or the second would take the
// spotlight's layer and the canvas for the hole's own, and leave it there.
void SpotlightImage::EnableSpotlight(int layer, Canvas& uiCanvas) {
  if (_litCount++ > 0) return;
  _cachedLayer = Owner().Layer();
  Owner().SetLayer(layer);
  _spotlightImage->SetEnabled(true);

  _isInUICanvas = !_localCanvas->IsRoot();
  // Also empty for a hole with no parent, which is then lit where it stands.
  _cachedParent = _isInUICanvas ? nullptr : Owner().Parent();
  if (_cachedParent) {
    if (const Ref<Camera> camera = Camera::Main()) {
      SpotlightUIUtils::MatchWorldObjectOnCanvas(*_cachedParent, *camera, *_localRectTransform,
                                                 uiCanvas);
    } else {
      Log::Warning("No main camera shows {0}, so its spotlight can't be placed over it",
                   _cachedParent->Name());
    }
  }
  // Read at each first lighting, so a new configuration counts from the next render.
  if (!_transformOverride) return;
  _localRectTransform->Owner().SetLocalScale(_transformOverride->scale);
  _localRectTransform->Owner().SetLocalRotation(_transformOverride->rotation);
}

void SpotlightImage::DisableSpotlight(int, Canvas&) {
  // With two lightings, the first end takes the count from 2 to 1 and stops here; the second
  // reaches 0 and restores. An end without a lighting changes nothing.
  if (_litCount <= 0 || --_litCount > 0) return;
  if (!_isInUICanvas && _cachedParent)
    _localRectTransform->Owner().SetParent(_cachedParent, Keep::Local);
  Owner().SetLayer(_cachedLayer);
  _spotlightImage->SetEnabled(false);
}

Vector3 SpotlightUIUtils::CameraToCameraPoint(const Camera& camera1, const Camera& camera2,
                                              Vector3 worldPosition) {
  return camera2.ScreenToWorldPoint(camera1.WorldToScreenPoint(worldPosition));
}

void SpotlightUIUtils::MatchWorldObjectOnCanvas(const SceneObject& worldObject,
                                                const Camera& objectCamera, RectTransform& uiRect,
                                                Canvas& uiCanvas) {
  const auto collider = worldObject.GetComponentInChildren<Collider>();  // of any shape
  const Bounds bounds =
      collider ? collider->WorldBounds() : Bounds{worldObject.Position(), {1, 1, 0}};
  const Vector2 share = Core::BoundsExtensions::GetScreenRect(bounds, &objectCamera).Size() /
                        CanvasExtensions::GetScreenRect(uiCanvas).Size();

  SceneObject& hole = uiRect.Owner();
  // The parent comes first, because the local position and anchors below are relative to it.
  hole.SetParent(&uiCanvas.Owner(), Keep::Local);
  RectTransformExtensions::SetAnchor(uiRect, Core::Anchor::Center, true);
  hole.SetPosition(CameraToCameraPoint(objectCamera, *uiCanvas.WorldCamera(), bounds.center));
  // Drops the depth left from the change of cameras, keeping the hole in the canvas's plane.
  hole.SetLocalPosition({Vector2(hole.LocalPosition()), 0});
  // An object 200 wide on a canvas 1000 wide has a share of 0.2, so its anchors run from 0.4 to
  // 0.6.
  uiRect.SetAnchors(0.5f - share / 2.0f, 0.5f + share / 2.0f);
}

}  // namespace Tarnix::UI
