/*
 * Keeps a number within its limits and mirrors it in the anchors of the fill and the handle. A
 * press or drag becomes a share of the handle's track, then a value, and ends in `Set`, as do the
 * setters and the enable and field hooks. `Set` stores the value, shows it and then notifies, so a
 * handler reads the new state.
 */
#include "engine/ui/controls/slider.h"

#include "engine/graphics/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix {

REGISTER_TYPE(Slider);

void Slider::Describe(Fields<Slider>& fields) {
  fields.Inherit<Selectable>();
  fields.Optional("fill", &Slider::_fill);
  fields.Optional("handle", &Slider::_handle);
  fields.Optional("direction", &Slider::_direction);
  fields.Optional("min", &Slider::_min);
  fields.Optional("max", &Slider::_max);
  fields.Optional("value", &Slider::_value);
  fields.Optional("wholeNumbers", &Slider::_wholeNumbers);
  fields.Optional("onValueChanged", &Slider::onValueChanged);
  fields.Method("SetValue", &Slider::SetValue);
}

void Slider::SetMinValue(float min) {
  _min = min;
  // Setting the old value again pulls it into the new range: a value of 3 becomes 5, and is
  // reported, when the minimum rises to 5.
  SetValue(_value);
}

void Slider::SetMaxValue(float max) {
  _max = max;
  SetValue(_value);
}

void Slider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  SetValue(_value);
}

void Slider::SetParts(Ref<RectTransform> fill, Ref<RectTransform> handle) {
  _fill = std::move(fill);
  _handle = std::move(handle);
  ShowValue();
}

void Slider::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  OnDrag(event);
}

void Slider::OnDrag(PointerEventData& event) {
  // `ShowValue` places the handle by its anchors, which are fractions of its parent's rectangle,
  // so the pointer is measured against that parent.
  const RectTransform* track = _handle ? _handle->Owner().Parent()->GetRectTransform() : nullptr;
  if (!track || !AcceptsInput()) return;
  const auto point =
      ScreenPointToLocalPointInRectangle(*track, event.position, event.PressCamera().Get());
  if (!point) return;

  const int axis = Axis();
  const Rect& area = track->GetRect();
  // On a track from -50 to 50, a pointer at 25 gives 0.75, or 0.25 once reversed.
  const float share = InverseLerp(area.Min()[axis], area.Max()[axis], (*point)[axis]);
  SetNormalizedValue(IsReversed() ? 1 - share : share);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  SetValueWithoutNotify(_value);
}

void Slider::OnFieldsChanged() {
  Selectable::OnFieldsChanged();
  if (IsAwake()) SetValueWithoutNotify(_value);
}

void Slider::Set(float value, bool notify) {
  value = std::isnan(value) ? _min : Clamp(value, _min, _max);
  if (_wholeNumbers) value = RoundHalfToEven(value);
  const bool changed = std::exchange(_value, value) != value;
  // Needed even for an unchanged value, since new limits or parts change what it looks like.
  ShowValue();
  if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::ShowValue() {
  const float share = NormalizedValue();
  const float place = IsReversed() ? 1 - share : share;
  const auto span = [this](RectTransform& rect, float from, float to) {
    Vector2 min = rect.AnchorMin();
    Vector2 max = rect.AnchorMax();
    min[Axis()] = from;
    max[Axis()] = to;
    rect.SetAnchors(min, max);
  };

  if (_handle) span(*_handle, place, place);
  if (!_fill) return;
  const Ref<Image> image = _fill->GetComponent<Image>();
  // Takes `share`, not `place`, because the image has a fill origin of its own.
  if (image && image->GetDrawMode() == Image::DrawMode::Filled) return image->SetFillAmount(share);
  // Right to left, a share of 0.3 gives a place of 0.7 and a fill from 0.7 to 1.
  span(*_fill, IsReversed() ? place : 0, IsReversed() ? 1 : place);
}

bool Slider::IsReversed() const {
  return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
}

}  // namespace Tarnix
