/*
 * Fits a rectangle to the device's safe area, either by setting its anchors to fractions of the
 * screen or by scaling it. Its anchor type, position and scale are recorded at wake-up, and
 * scaling starts from that record, so repeated runs don't add up. `HandleSafeAreaUpdate` is the
 * common path: it runs on enabling, on a reported change, after new anchors and when the object
 * has moved, and picks the way by adjustment type and anchor type.
 */
#include "ui/layout/safe_area_adjuster.h"

#include "core/math/rect_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/layout/safe_area_utils.h"

namespace Tarnix::UI {
namespace {

using enum SafeAreaAdjuster::AnchorType;

constexpr std::pair<Vector2, SafeAreaAdjuster::AnchorType> kPointAnchors[] = {
    {{0, 0.5f}, Left},    {{1, 0.5f}, Right},    {{0.5f, 1}, Top},
    {{0.5f, 0}, Bottom},  {{0, 1}, TopLeft},     {{1, 1}, TopRight},
    {{0, 0}, BottomLeft}, {{1, 0}, BottomRight}, {{0.5f, 0.5f}, Centered}};

}  // namespace

REGISTER_TYPE(SafeAreaAdjuster);

void SafeAreaAdjuster::Describe(Fields<SafeAreaAdjuster>& fields) {
  fields.Optional("rectTransform", &SafeAreaAdjuster::_rectTransform);
  fields.Optional("adjustmentType", &SafeAreaAdjuster::_adjustmentType);
  fields.Optional("scalingType", &SafeAreaAdjuster::_scalingType);
}

void SafeAreaAdjuster::OnWake() {
  if (!SafeAreaUtils::ShouldHandleSafeArea()) return;
  if (!_rectTransform) _rectTransform = &GetRectTransform();
  // Must precede the first adjustment: `AdjustAnchor` can turn a full stretch from 0..1 into
  // 0.05..0.95, which would then be read as `Unknown`.
  _originalAnchorType = CalculateAnchorType();
  _originalPosition = _rectTransform->AnchoredPosition();
  _originalScale = _rectTransform->Owner().LocalScale();
}

void SafeAreaAdjuster::OnEnable() {
  const Ref<SafeAreaUtils> utils = SafeAreaUtils::Instance();
  utils->RegisterForSafeAreaUpdate(Bind(this, &SafeAreaAdjuster::HandleSafeAreaUpdate));
  // The event tells of changes alone, so the present area is applied here. Before the first check
  // it is all zero, and `CanHandleSafeArea` turns it down.
  HandleSafeAreaUpdate(utils->SafeArea());
}

void SafeAreaAdjuster::OnDisable() {
  SafeAreaUtils::Instance()->UnregisterForSafeAreaUpdate(
      Bind(this, &SafeAreaAdjuster::HandleSafeAreaUpdate));
}

void SafeAreaAdjuster::OnFrame() {
  if (Owner().LocalToWorld() == _adjustedPlacement) return;
  HandleSafeAreaUpdate(SafeAreaUtils::Instance()->SafeArea());
  // Taken after the adjustment, so that a scale just set doesn't count as a move on the next
  // frame.
  _adjustedPlacement = Owner().LocalToWorld();
}

void SafeAreaAdjuster::HandleAnchorChanged() {
  if (!IsAwake() || !_rectTransform) return;
  // The anchors must be new ones by now: those that `AdjustAnchor` set may read as `Unknown`,
  // which ends the default adjustment. The recorded position and scale stay those of wake-up.
  _originalAnchorType = CalculateAnchorType();
  HandleSafeAreaUpdate(SafeAreaUtils::Instance()->SafeArea());
}

SafeAreaAdjuster::AnchorType SafeAreaAdjuster::CalculateAnchorType() const {
  const Vector2 min = _rectTransform->AnchorMin();
  const Vector2 max = _rectTransform->AnchorMax();
  const bool spansWidth = min.x == 0 && max.x == 1;
  const bool spansHeight = min.y == 0 && max.y == 1;
  if (spansWidth) return spansHeight ? FullStretch : WidthStretch;
  if (spansHeight) return HeightStretch;

  for (const auto& [point, type] : kPointAnchors) {
    if (min == point && max == point) return type;
  }
  return Unknown;
}

// The size that the safe area is measured in. The engine reports that in the picture's present
// pixels, and a window can be resized, so the size at start-up won't do.
Vector2 SafeAreaAdjuster::GetOriginalScreenSize() {
  return Screen::Size();
}

bool SafeAreaAdjuster::CanHandleSafeArea(Rect safeArea, Vector2 originalScreenSize) const {
  if (_originalAnchorType == Unknown && _adjustmentType == AdjustmentType::Default) return false;
  // An all-zero area means that none is known yet, and the screen's sides are divisors later, so
  // they must be above 0.
  return safeArea != Rect() && originalScreenSize.x > 0 && originalScreenSize.y > 0;
}

void SafeAreaAdjuster::HandleSafeAreaUpdate(Rect safeArea) {
  const Vector2 screenSize = GetOriginalScreenSize();
  if (!SafeAreaUtils::ShouldHandleSafeArea() || !CanHandleSafeArea(safeArea, screenSize)) return;

  const AnchorType type = _originalAnchorType;
  if (_adjustmentType == AdjustmentType::Default) {
    if (IsStretchyAnchor(type) || IsOneEdgeAnchor(type) || IsTwoEdgeAnchor(type))
      return AdjustAnchor(safeArea, screenSize);
    if (IsCenteredAnchor(type)) AdjustScale(safeArea, screenSize);
    return;
  }
  if (_adjustmentType == AdjustmentType::Anchor) return AdjustAnchor(safeArea, screenSize);
  AdjustScale(safeArea, screenSize);
}

void SafeAreaAdjuster::AdjustAnchor(Rect safeArea, Vector2 originalScreenSize) {
  const auto isAnyOf = [&](auto... types) { return ((_originalAnchorType == types) || ...); };
  // With a screen of 2400 by 1080 and a safe area from x 120 to 2280 at full height, a full
  // stretch gets the anchors (0.05, 0) and (0.95, 1).
  const Vector2 safeMin = safeArea.Min() / originalScreenSize;
  const Vector2 safeMax = safeArea.Max() / originalScreenSize;

  Vector2 min = _rectTransform->AnchorMin();
  Vector2 max = _rectTransform->AnchorMax();
  if (isAnyOf(FullStretch, WidthStretch, Left, TopLeft, BottomLeft)) min.x = safeMin.x;
  if (isAnyOf(FullStretch, WidthStretch, Right, TopRight, BottomRight)) max.x = safeMax.x;
  if (isAnyOf(FullStretch, HeightStretch, Bottom, BottomLeft, BottomRight)) min.y = safeMin.y;
  if (isAnyOf(FullStretch, HeightStretch, Top, TopLeft, TopRight)) max.y = safeMax.y;
  _rectTransform->SetAnchors(min, max);
}

void SafeAreaAdjuster::AdjustScale(Rect safeArea, Vector2 originalScreenSize) {
  if (_adjustmentType != AdjustmentType::ScaleOnly) {
    // On a screen 2400 wide, a safe area from x 120 to 2400 has its centre 60 right of the
    // screen's, and the rectangle goes 30 right of its original position.
    const Vector2 offset = (safeArea.Center() - originalScreenSize / 2.0f) / 2.0f;
    _rectTransform->Owner().SetLocalScale(Vector3(1));
    _rectTransform->SetAnchoredPosition(_originalPosition + offset);
  }

  // The safe share of each axis times the original scale: 2160 by 1080 out of 2400 by 1080 gives
  // (0.9, 1) for an original scale of 1.
  const Vector2 ratio = safeArea.Size() / originalScreenSize * Vector2(_originalScale);
  const auto scaleTo = [&](Vector2 scale) {
    _rectTransform->Owner().SetLocalScale(Vector3(scale, _originalScale.z));
  };
  switch (_scalingType) {
    case ScalingType::ByWidth:
      return scaleTo(Vector2(ratio.x));
    case ScalingType::ByHeight:
      return scaleTo(Vector2(ratio.y));
    case ScalingType::MatchSafeArea:
      return scaleTo(ratio);
    case ScalingType::FitSafeArea:
      // The larger ratio has to be set before the check, since `FitsInside` measures the rectangle
      // as it stands. With (0.9, 1) it is tried at 1 and falls back to 0.9 when it sticks out.
      scaleTo(Vector2(std::max(ratio.x, ratio.y)));
      if (!FitsInside(safeArea)) scaleTo(Vector2(std::min(ratio.x, ratio.y)));
  }
}

bool SafeAreaAdjuster::FitsInside(Rect safeArea) const {
  // The container is as large as the screen; what matters is the dialog in it.
  const bool isContainer = Name().starts_with(SafeAreaUtils::kSafeAreaContainerPrefabName);
  const RectTransform* target = _rectTransform.Get();
  if (isContainer && Owner().ChildCount() > 0) target = Owner().Child(0).GetRectTransform();

  // Measured through the camera that draws its canvas, rather than through the main camera with
  // the two cameras' zooms as a correction: the main camera may be zoomed anywhere, and a canvas
  // may have no camera at all, so the canvas's own view is the one that tells where the panel is.
  const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
  // Without a target or canvas nothing can be measured, and false leads to the smaller scale.
  if (!target || !canvas) return false;
  const Rect onScreen =
      RectTransformExtensions::GetScreenRect(*target, canvas->WorldCamera().Get());
  return Core::RectExtensions::Contains(safeArea, onScreen);
}

}  // namespace Tarnix::UI
