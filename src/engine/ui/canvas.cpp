/*
 * Keeps canvases fitted to the screen or their camera and decides when and in which order each is
 * drawn. Mode and camera are taken from the root, found by walking up the parents. In every frame
 * the enabled root canvases are fitted first and the layout is settled after, since it depends on
 * their size. What the canvases draw is collected for a whole tree at once, when the root's tree
 * version has changed.
 */
#include "engine/ui/canvas.h"

#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {
namespace {

Static<std::vector<Canvas*>> enabledCanvases;
Static<Multicast<void()>> willRender;

void SettleBeforeDrawing() {
  // Settles once more right before drawing, for what changed after the layout step.
  FrameRenderer::Instance().WillDraw += &Canvas::ForceUpdate;
}

void UpdateForFrame() {
  (*willRender)();
  Canvas::ForceUpdate();
}

const FrameStep kStartupStep{FramePhase::Startup, &SettleBeforeDrawing};
// A resize has to reach the canvases before pointers and behaviours look at them.
const FrameStep kInputStep{FramePhase::Input, &Canvas::ForceUpdate, -10};
const FrameStep kLayoutStep{FramePhase::Layout, &UpdateForFrame};

Ref<Camera> FindCameraWithTag(std::string_view tag) {
  for (const Ref<Camera>& camera : Camera::All()) {
    if (camera->Owner().Tag() == tag) return camera;
  }
  return nullptr;
}

}  // namespace

REGISTER_TYPE(Canvas);
REGISTER_TYPE(CanvasScaler);

void Canvas::Describe(Fields<Canvas>& fields) {
  fields.Optional("mode", &Canvas::_mode);
  fields.Optional("camera", &Canvas::_camera);
  fields.Optional("cameraTag", &Canvas::_cameraTag);
  fields.Optional("planeDistance", &Canvas::_planeDistance);
  fields.Optional("overrideSorting", &Canvas::_overrideSorting);
  fields.Optional("sortingLayer", &Canvas::_sortingLayer);
  fields.Optional("sortingOrder", &Canvas::_sortingOrder);
}

void Canvas::ForceUpdate() {
  // An index stays valid if the list grows while a canvas is being fitted; an iterator might not.
  for (size_t i = 0; i < enabledCanvases->size(); ++i) (*enabledCanvases)[i]->FitToScreen();
  Layout::Settle();
}

Multicast<void()>& Canvas::WillRender() {
  return *willRender;
}

std::span<Canvas* const> Canvas::All() {
  return *enabledCanvases;
}

Canvas* Canvas::FindParentCanvas() const {
  const SceneObject* parent = Owner().Parent();
  return parent ? parent->GetComponentInParent<Canvas>(Inactive::Include).Get() : nullptr;
}

Canvas* Canvas::ParentCanvas() const {
  // A reference that has an identity but no object left points at a destroyed parent. Then, and
  // before waking, the parent is searched for anew.
  const bool outlived = _parentCanvas.Identity() && !_parentCanvas;
  return _knowsParent && !outlived ? _parentCanvas.Get() : FindParentCanvas();
}

Canvas& Canvas::Root() {
  Canvas* parent = ParentCanvas();
  return parent ? parent->Root() : *this;
}

Canvas& Canvas::SortedWith() {
  Canvas* parent = ParentCanvas();
  return parent && !_overrideSorting ? parent->SortedWith() : *this;
}

RenderMode Canvas::GetRenderMode() {
  const RenderMode mode = Root()._mode;
  return mode == RenderMode::Camera && !WorldCamera() ? RenderMode::Overlay : mode;
}

void Canvas::SetRenderMode(RenderMode mode) {
  _mode = mode;
  UpdateNesting();
}

Ref<Camera> Canvas::WorldCamera() {
  Canvas& root = Root();
  if (root._mode == RenderMode::Overlay) return nullptr;
  // Searched for on each call until a camera with the tag turns up, then remembered on the root.
  if (!root._camera && !root._cameraTag.empty()) root._camera = FindCameraWithTag(root._cameraTag);
  return root._camera;
}

void Canvas::SetWorldCamera(Ref<Camera> camera) {
  Canvas& root = Root();
  root._camera = std::move(camera);
  root.FitToScreen();
}

Ref<Camera> Canvas::EventCamera() {
  const Ref<Camera> camera = WorldCamera();
  return !camera && Root()._mode == RenderMode::World ? Camera::Main() : camera;
}

void Canvas::SetPlaneDistance(float distance) {
  _planeDistance = distance;
  FitToScreen();
}

void Canvas::SetOverrideSorting(bool overrides) {
  if (std::exchange(_overrideSorting, overrides) != overrides) Owner().MarkChanged();
}

const CanvasContents& Canvas::Contents() {
  Canvas& root = Root();
  const uint32_t version = root.Owner().TreeVersion();
  // One version on the root serves the whole tree, so asking any canvas brings all of them up to
  // date. An empty version differs from every number and forces a collection.
  if (std::exchange(root._collectedVersion, version) != version) CanvasContents::Collect(root);
  return _contents;
}

std::optional<DrawOrder> Canvas::OrderFor(const Camera* camera) {
  const RenderMode mode = GetRenderMode();
  // No camera stands for the overlay pass, which takes overlays and nothing else. A world canvas
  // passes both checks for any camera.
  if ((mode == RenderMode::Overlay) != (camera == nullptr)) return std::nullopt;
  if (mode == RenderMode::Camera && WorldCamera() != camera) return std::nullopt;

  const LayerMask seen = camera ? camera->CullingMask() : LayerMask::All();
  if ((Contents().UsedLayers().bits & seen.bits) == 0) return std::nullopt;
  // By the root's distance, so that canvases of one order stay in the order they were made.
  const float distance = camera ? camera->DistanceTo(Root().Owner().Position()) : 0;
  return DrawOrder{_sortingLayer.value, _sortingOrder, distance};
}

void Canvas::Draw(DrawList& list) {
  // Called for its effect: it refreshes `_contents`.
  Contents();
  _contents.Draw(list);
}

void Canvas::OnWake() {
  if (!Owner().GetRectTransform()) Owner().AddComponent<RectTransform>();
  UpdateNesting();
  // When it is added to a live object, the canvases below have a new parent.
  for (const Ref<Canvas>& below : Owner().GetComponentsInChildren<Canvas>(Inactive::Include)) {
    // Those that don't know their parent yet will look for it when they wake.
    if (below->_knowsParent) below->UpdateNesting();
  }
}

void Canvas::OnEnable() {
  enabledCanvases->push_back(this);
  SetListed(true);
  FitToScreen();
}

void Canvas::OnDisable() {
  std::erase(*enabledCanvases, this);
  SetListed(false);
}

void Canvas::UpdateNesting() {
  if (!IsAwake()) return;
  _parentCanvas = FindParentCanvas();
  _knowsParent = true;
  _collectedVersion.reset();
  // What was collected under the old parent no longer holds.
  _contents.Clear();
  Owner().MarkChanged();
  if (_parentCanvas || _mode == RenderMode::World) return RestorePlacement();
  FitToScreen();
}

void Canvas::FitToScreen() {
  if (!IsAwake() || _mode == RenderMode::World || !IsRoot()) return;

  SceneObject& object = Owner();
  RectTransform& rect = GetRectTransform();
  // Saved only once, before the first fit overwrites it; a later save would take fitted values for
  // the object's own.
  if (!_ownPlacement) {
    _ownPlacement = {rect.AnchorMin(),        rect.AnchorMax(),   rect.Pivot(),
                     rect.AnchoredPosition(), rect.SizeDelta(),   object.LocalPosition().z,
                     object.LocalRotation(),  object.LocalScale()};
    rect.SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rect.SetPivot(Vector2(0.5f));
  }

  const Ref<Camera> camera = WorldCamera();
  const Vector2 pixels =
      camera ? Vector2(camera->PixelWidth(), camera->PixelHeight()) : Screen::Size();
  // Keeps the last fit while there is nothing to fit to, and avoids a division by zero below.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  const Ref<CanvasScaler> scaler = GetComponent<CanvasScaler>();
  SetScaleFactor(scaler && scaler->IsEnabled() ? scaler->ScaleFactorFor(pixels) : 1);
  // A screen of 1920 by 1080 with the default reference gives a factor of 1.5 and a rectangle of
  // 1280 by 720, which the scale brings back to full pixels.
  const Vector2 size = pixels / _scaleFactor;

  float scale = _scaleFactor;
  if (camera) {
    // World units per canvas unit: a view 10 high at that distance, with a canvas 720 high, gives
    // about 0.0139.
    scale = camera->ViewSizeAt(_planeDistance).y / size.y;
    object.SetPosition(camera->ViewportToWorldPoint({0.5f, 0.5f, _planeDistance}));
    object.SetRotation(camera->Owner().Rotation());
  } else {
    object.SetPosition({pixels / 2.0f, 0});
    object.SetRotation({});
  }
  const Vector3 above = object.Parent() ? object.Parent()->WorldScale() : Vector3(1);
  // Cancels the parent's scale: 1.5 below a parent of scale 2 becomes 0.75. A parent flattened to
  // zero on an axis can't be cancelled, so the scale is left alone.
  if (above.x * above.y * above.z != 0) object.SetLocalScale(Vector3(scale) / above);
  if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
}

void Canvas::RestorePlacement() {
  // Emptied here, so that the next fit saves the placement afresh. Nothing is restored for a
  // canvas that was never fitted.
  const std::optional<Placement> own = std::exchange(_ownPlacement, std::nullopt);
  if (!own) return;

  SetScaleFactor(1);
  Owner().SetLocalPosition({0, 0, own->depth});
  Owner().SetLocalRotation(own->rotation);
  Owner().SetLocalScale(own->scale);
  RectTransform& rect = GetRectTransform();
  rect.SetAnchors(own->anchorMin, own->anchorMax);
  rect.SetPivot(own->pivot);
  rect.SetSizeDelta(own->sizeDelta);
  // Comes last, after the anchors, pivot and size that it is relative to.
  rect.SetAnchoredPosition(own->anchoredPosition);
}

void Canvas::SetScaleFactor(float factor) {
  // The new factor is stored before the graphics are told, so they already read it when called.
  if (std::exchange(_scaleFactor, factor) == factor) return;
  for (const Ref<Graphic>& graphic : Owner().GetComponentsInChildren<Graphic>(Inactive::Include)) {
    graphic->OnCanvasScaled();
  }
}

void CanvasScaler::Describe(Fields<CanvasScaler>& fields) {
  fields.Optional("reference", &CanvasScaler::_reference);
  fields.Optional("mode", &CanvasScaler::_mode);
  fields.Optional("match", &CanvasScaler::_match);
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  _mode = Mode::Match;
  _match = match;
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
  // The lower bound of 1 keeps an empty reference from dividing by zero.
  const Vector2 ratio = screenSize / glm::max(_reference, Vector2(1));
  // On 1920 by 720 the ratios are 1.5 and 1. The smaller gives a canvas of 1920 by 720, the larger
  // one of 1280 by 480.
  if (_mode == Mode::Expand) return std::min(ratio.x, ratio.y);
  if (_mode == Mode::Shrink) return std::max(ratio.x, ratio.y);
  // Blending logarithms lets doubling and halving cancel out: ratios of 2 and 0.5 at a match of
  // 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(Lerp(std::log2(ratio.x), std::log2(ratio.y), _match));
}

}  // namespace Tarnix
