/*
 * Keeps a control's pointer state and derives its look from it. Pointer events and the two
 * switches end in `SetPointerState`, which notes the moment of release and picks the override
 * sprite. Tint and scale aren't stored: they are worked out from the state and the unscaled clock
 * whenever they are asked for, which is how the rise after a release animates without a frame
 * callback.
 */
#include "engine/ui/selectable.h"

#include "engine/input/event_system.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace Tarnix {
namespace {

constexpr float kRiseSeconds = 0.14f;
/// The most that a dip takes off the longer side, so that a card doesn't lurch.
constexpr float kDeepestDip = 14;

}  // namespace

void Selectable::Describe(Fields<Selectable>& fields) {
  fields.Optional("interactable", &Selectable::_interactable);
  fields.Optional("feedback", &Selectable::_feedback);
  fields.Optional("dip", &Selectable::_dip);
  fields.Optional("pressedTint", &Selectable::_pressedTint);
  fields.Optional("disabledTint", &Selectable::_disabledTint);
  fields.Optional("image", &Selectable::_image);
  fields.Optional("highlightedSprite", &Selectable::_highlightedSprite);
  fields.Optional("pressedSprite", &Selectable::_pressedSprite);
  fields.Optional("disabledSprite", &Selectable::_disabledSprite);
  fields.Method("SetInteractable", &Selectable::SetInteractable);
  fields.Method("OnCanvasGroupChanged", &Selectable::OnCanvasGroupChanged);
}

void Selectable::SetInteractable(bool interactable) {
  // Read before the switch changes, because `LitChanged` acts only on a difference. Setting one
  // switch while the other still keeps the control unlit changes nothing.
  const bool wasLit = Lit();
  _interactable = interactable;
  LitChanged(wasLit);
}

void Selectable::SetHeldBack(bool heldBack) {
  const bool wasLit = Lit();
  _heldBack = heldBack;
  LitChanged(wasLit);
}

void Selectable::LitChanged(bool wasLit) {
  const bool lit = Lit();
  if (lit == wasLit) return;
  // Going unlit drops the press, so a control that is lit again needs a new one. The call also
  // refreshes the sprite.
  SetPointerState(_held && lit, _pointerInside);

  const Ref<EventSystem> events = EventSystem::Current();
  // Gives up the selection only if this control has it.
  if (!lit && events && events->Selected() == &Owner()) events->SetSelected(nullptr);
}

bool Selectable::AcceptsInput() const {
  return Lit() && IsActiveAndEnabled() && CanvasGroup::AllowInteraction(Owner());
}

Ref<Image> Selectable::GetImage() const {
  return _image ? _image : GetComponent<Image>();
}

SpriteState Selectable::GetSpriteState() const {
  return {_highlightedSprite, _pressedSprite, _disabledSprite};
}

void Selectable::SetSpriteState(SpriteState state) {
  _highlightedSprite = std::move(state.highlighted);
  _pressedSprite = std::move(state.pressed);
  _disabledSprite = std::move(state.disabled);
  RefreshLook();
}

void Selectable::RefreshLook() {
  const Ref<Image> image = GetImage();
  if (!image) return;
  // Unlit wins over pressed, and pressed over highlighted. An empty sprite is passed on too, which
  // clears the previous state's override.
  if (!Lit()) return image->SetOverrideSprite(_disabledSprite);
  if (IsPressed()) return image->SetOverrideSprite(_pressedSprite);
  image->SetOverrideSprite(_pointerInside ? _highlightedSprite : nullptr);
}

void Selectable::Select() {
  if (const Ref<EventSystem> events = EventSystem::Current()) events->SetSelected(&Owner());
}

Color Selectable::DrawnTint() const {
  if (!_feedback) return kWhite;
  // A sprite made for the state replaces the tint, so the two never add up.
  if (!Lit()) return _disabledSprite ? kWhite : _disabledTint;
  return _pressedSprite ? kWhite : Lerp(kWhite, _pressedTint, PressDepth());
}

float Selectable::DrawnScale() const {
  const float depth = _feedback ? PressDepth() : 0;
  if (depth == 0) return 1;
  const Vector2 size = GetRectTransform().Size();
  // The dip is capped by the longer side. With a dip of 0.06, a side of 100 shrinks to 0.94, while
  // one of 300 is held to 14 / 300 and shrinks to about 0.953. The 1 keeps an empty rectangle from
  // dividing by zero.
  return 1 - depth * std::min(_dip, kDeepestDip / std::max({size.x, size.y, 1.0f}));
}

float Selectable::PressDepth() const {
  if (IsPressed()) return 1;
  if (!_releasedAt) return 0;
  // Squared, so the rise is quick at first and then eases out: halfway, after 0.07 seconds, the
  // depth is 0.25.
  const float left = 1 - Clamp01((Time::Unscaled() - *_releasedAt) / kRiseSeconds);
  return left * left;
}

void Selectable::SetPointerState(bool held, bool inside) {
  // Must come before the fields change, as `IsPressed` reads the old state here. Sliding off the
  // control counts as a release as well.
  if (IsPressed() && !(held && inside)) _releasedAt = Time::Unscaled();
  _held = held;
  _pointerInside = inside;
  RefreshLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  SetPointerState(_held, true);
}

void Selectable::OnPointerExit(PointerEventData&) {
  // Stays held, so coming back before the pointer is up presses it again.
  SetPointerState(_held, false);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!AcceptsInput()) return;
  SetPointerState(true, true);
  Select();
}

void Selectable::OnPointerUp(PointerEventData&) {
  SetPointerState(false, _pointerInside);
}

void Selectable::OnDisable() {
  SetPointerState(false, false);
  // After `SetPointerState`, which may just have noted a release; otherwise the control could
  // still be rising when it is enabled again.
  _releasedAt.reset();
}

void Selectable::OnFieldsChanged() {
  if (IsAwake()) RefreshLook();
}

}  // namespace Tarnix
