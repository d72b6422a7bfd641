/*
 * Places a tooltip beside its target on every frame, keeps it on its canvas, and hides it on the
 * touches its flags name. ShowOnView starts it transparent, and the first frame that manages to
 * place it makes it visible, so it is not seen in a wrong place. Touches are heard only while it
 * is enabled, and whichever of them ends it goes through Hide, which acts once. A second component
 * opens and closes such a tooltip from a button's click.
 */
#include "ui/pointers/tooltip.h"

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_conversions.h"
#include "input/touch/touch_input.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {

namespace {

using Core::TouchInput;
using Core::ComponentExtensions::GetOrAddComponent;
using Core::RectExtensions::CollisionResult;

// The sides are bit flags, so a result of Top and Left together matches a query for Left or Right.
bool HasAny(CollisionResult result, CollisionResult sides) {
  return (static_cast<int>(result) & static_cast<int>(sides)) != 0;
}

}  // namespace

REGISTER_TYPE(Tooltip);

void Tooltip::Describe(Fields<Tooltip>& fields) {
  ViewOwnerOf::Describe(fields);
  fields.Optional("hideOnTouchUp", &Tooltip::_hideOnTouchUp);
  fields.Optional("hideOnTouchDown", &Tooltip::_hideOnTouchDown);
  fields.Optional("hideOnTouchOutside", &Tooltip::_hideOnTouchOutside);
  fields.Optional("hideOnDrag", &Tooltip::_hideOnDrag);
  fields.Optional("dragThreshold", &Tooltip::_dragThreshold);
  fields.Method("Hide", &Tooltip::Hide);
}

// These four bools come in another order than the fields in Describe, and a swapped pair still
// compiles.
void Tooltip::SetHideFlags(bool hideOnDrag, bool hideOnTouchDown, bool hideOnTouchUp,
                           bool hideOnTouchOutside) {
  _hideOnDrag = hideOnDrag;
  _hideOnTouchDown = hideOnTouchDown;
  _hideOnTouchUp = hideOnTouchUp;
  _hideOnTouchOutside = hideOnTouchOutside;
}

void Tooltip::OnWake() {
  ViewOwnerOf::OnWake();
  // A finger already down at waking sent its begin event before this tooltip listened. Its
  // position is taken here so that OnTouchMove has a point to measure the drag from.
  if (TouchInput::IsTouching()) _touchDownPosition = TouchInput::TouchPosition();
}

void Tooltip::OnEnable() {
  _touches += TouchInput::UnvalidatedTouchBegin().Subscribe(Bind(this, &Tooltip::OnTouchBegin));
  _touches += TouchInput::UnvalidatedTouchMove().Subscribe(Bind(this, &Tooltip::OnTouchMove));
  _touches += TouchInput::UnvalidatedTouchEnd().Subscribe(Bind(this, &Tooltip::OnTouchEnd));
}

void Tooltip::OnDisable() {
  // Matches OnEnable; without it, each time the tooltip is enabled again the handlers would be
  // subscribed once more.
  _touches.Clear();
}

void Tooltip::ShowOnView(const Ref<RectTransform>& target,
                         std::optional<Core::Direction> direction) {
  if (!target) {
    Log::Error("Attempting to show a tooltip on a null view.");
    // With nothing to stand beside, the tooltip's whole object is destroyed rather than left
    // transparent.
    return Destroy(Owner());
  }
  _isHiding = false;
  _hasShown = false;
  _direction = direction;
  _targetView = target;
  FollowBehaviour().SetTargetTransform(&target->Owner());
  // Stays transparent until OnFrame has placed it. On no canvas it is not placed, and so is not
  // revealed.
  Group().SetAlpha(0);
  ShowHideHelper()->DoShowView();
}

RectTransform& Tooltip::OwnRectTransform() {
  if (!_rectTransform) _rectTransform = &GetRectTransform();
  return *_rectTransform;
}

FollowRectTransformUIObject& Tooltip::FollowBehaviour() {
  if (!_followBehaviour) _followBehaviour = GetOrAddComponent<FollowRectTransformUIObject>(*this);
  return *_followBehaviour;
}

const Ref<Canvas>& Tooltip::ParentCanvas() {
  // A failed search is not remembered: the next call looks again, so a tooltip put under a canvas
  // later starts to be placed.
  if (!_parentCanvas) _parentCanvas = GetComponentInParent<Canvas>();
  return _parentCanvas;
}

CanvasGroup& Tooltip::Group() {
  if (!_canvasGroup) _canvasGroup = GetOrAddComponent<CanvasGroup>(*this);
  return *_canvasGroup;
}

void Tooltip::Hide() {
  // The flag makes repeated calls harmless, as when one touch meets several hide rules, and it
  // also stops OnFrame from moving the tooltip while it hides.
  if (!std::exchange(_isHiding, true)) ShowHideHelper()->DoHideView();
}

void Tooltip::OnFrame() {
  using namespace RectTransformExtensions;
  if (_isHiding || !_targetView) return;

  const RectTransform& own = OwnRectTransform();
  // The nearest canvas, not the screen's: a tooltip on a panel of its own stays on that panel.
  const Ref<Canvas> nearest = ParentCanvas();
  if (!nearest) {
    // Warns once for each spell without a canvas, not on every frame; finding one resets the flag.
    if (!std::exchange(_warnedOffCanvas, true)) {
      Log::Warning("{0} is on no canvas, and keeps its place beside its target no more.", Name());
    }
    return;
  }
  _warnedOffCanvas = false;
  const RectTransform& canvas = nearest->GetRectTransform();
  FollowRectTransformUIObject* const follow = &FollowBehaviour();
  // The follower puts its pivot on the target's; the sides are measured from centre to centre.
  const auto centreOf = [](const RectTransform& rect) {
    const SceneObject& object = rect.Owner();
    return Vector2(object.TransformPoint(Vector3(rect.GetRect().Center(), 0)) - object.Position());
  };
  // If the target's centre lies 30 to the right of its pivot and the tooltip's own lies 10 to the
  // right, the pivots must stand 20 apart for the centres to meet.
  const Vector2 centring = centreOf(*_targetView) - centreOf(own);
  const auto placeAt = [&](Vector2 offset) {
    follow->SetOffset({offset + centring, 0});
    // Moves the tooltip at once, because the collision tests below measure where it stands now.
    follow->UpdatePosition();
  };

  // Starts again from the preferred side on each frame, so a flipped tooltip returns when there is
  // room for it.
  Vector2 offset = _offset;
  if (_direction) {
    // The canvas's scale turns the distance between the two rectangles into world units, which the
    // offset is in.
    offset += GetAdjacentPositionInDirection(own, *_targetView, *_direction) *
              Vector2(canvas.Owner().LocalScale());
  }
  placeAt(offset);

  Vector2 correction;
  const CollisionResult outside = TestWorldCollision(own, canvas, correction);
  // Mirrors the offset through the target's centre: 80 above becomes 80 below. A tooltip centred
  // on its target has nothing to mirror and can only slide.
  if (HasAny(outside, CollisionResult::Top | CollisionResult::Bottom)) offset.y = -offset.y;
  if (HasAny(outside, CollisionResult::Left | CollisionResult::Right)) offset.x = -offset.x;
  placeAt(offset);

  // Measured again after the flip, since the correction from the first test belongs to the old
  // place.
  TestWorldCollision(own, canvas, correction);
  placeAt(offset + correction);

  if (!std::exchange(_hasShown, true)) Group().SetAlpha(1);
}

bool Tooltip::Covers(const RectTransform& rect, Vector2 screenPoint) {
  // Off a canvas nothing of it is on the screen to cover a touch.
  const Ref<Canvas> canvas = ParentCanvas();
  if (!canvas) return false;
  const Ref<Camera> camera = canvas->WorldCamera();
  return RectangleContainsScreenPoint(rect, screenPoint, camera.Get());
}

void Tooltip::OnTouchBegin(const Core::TouchEventData& touch) {
  // Stored before the ignored areas are checked, since a drag is measured from here wherever the
  // touch began.
  _touchDownPosition = touch.TouchPosition();
  for (const Ref<RectTransform>& area : _ignoreTouchAreas) {
    if (area && Covers(*area, _touchDownPosition)) return;
  }
  if (_hideOnTouchDown ||
      (_hideOnTouchOutside && !Covers(OwnRectTransform(), _touchDownPosition))) {
    Hide();
  }
}

void Tooltip::OnTouchMove(const Core::TouchEventData& touch) {
  // The distance must exceed the threshold: at 50, a move of (30, 40) is exactly 50 long and does
  // not hide it.
  if (_hideOnDrag && glm::distance(touch.TouchPosition(), _touchDownPosition) > _dragThreshold) {
    Hide();
  }
}

void Tooltip::OnTouchEnd(const Core::TouchEventData&) {
  if (_hideOnTouchUp) Hide();
}

REGISTER_TYPE(TooltipOnClick);

void TooltipOnClick::Describe(Fields<TooltipOnClick>& fields) {
  fields.Optional("tooltipName", &TooltipOnClick::tooltipName);
  fields.Optional("text", &TooltipOnClick::text);
  fields.Optional("direction", &TooltipOnClick::direction);
}

void TooltipOnClick::OnWake() {
  // The object must carry a Button; this component has no other trigger.
  Core::ComponentExtensions::GetRequiredComponent<Button>(*this)->onClick +=
      Bind(this, &TooltipOnClick::OnClick);
}

void TooltipOnClick::OnClick() {
  if (_shown) return _shown->Hide();
  // A click while the tooltip is still loading is dropped, so quick clicks do not open two.
  if (_loading && _loading->IsLoading()) return;
  _loading = ViewManagerExtensions::Create<Tooltip>(ViewManagerRegistry::MainViewManager(),
                                                    tooltipName, Bind(this, &TooltipOnClick::Show));
}

void TooltipOnClick::Show(Tooltip& tooltip) {
  // Without its words it would stand under the button as an empty bubble.
  const auto words = tooltip.GetComponentInChildren<FontController>();
  if (!words) return tooltip.HideAsBare("The help bubble", tooltipName);
  // Set only once the words are found, so a bare tooltip is not taken for the one that the next
  // click should close.
  _shown = &tooltip;
  words->SetText(text);
  // The button's own touch is left to its click, which closes the tooltip.
  tooltip.AddIgnoreTouchArea(&GetRectTransform());
  tooltip.ShowOnView(&GetRectTransform(), direction);
}

}  // namespace Tarnix::UI
