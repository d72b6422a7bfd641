#pragma once

#include "engine/ui/selectable.h"

namespace Tarnix {

/// A value in a range, shown by a fill and a handle that span their parents' rectangles; a fill
/// that is a filled image gets the fill amount instead. Without a handle it is a progress bar,
/// which leaves pointers to whatever is above it.
class Slider : public Selectable,
               public IOptionalPointerHandler,
               public IPotentialDragHandler,
               public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  static void Describe(Fields<Slider>& fields);

  Slider() : Selectable(0) {}

  float Value() const { return _value; }
  /// Clamps and rounds it, and raises `onValueChanged` if that changes it.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float NormalizedValue() const { return InverseLerp(_min, _max, _value); }
  void SetNormalizedValue(float share) { SetValue(Lerp(_min, _max, share)); }

  float MinValue() const { return _min; }
  void SetMinValue(float min);
  float MaxValue() const { return _max; }
  void SetMaxValue(float max);
  bool UsesWholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);

  const Ref<RectTransform>& FillRect() const { return _fill; }
  const Ref<RectTransform>& HandleRect() const { return _handle; }
  void SetParts(Ref<RectTransform> fill, Ref<RectTransform> handle);

  bool TakesPointers() const override { return static_cast<bool>(_handle); }
  void OnPointerDown(PointerEventData& event) override;
  void OnPotentialDrag(PointerEventData& event) override { event.useDragThreshold = false; }
  void OnDrag(PointerEventData& event) override;
  void OnEnable() override;
  void OnFieldsChanged() override;

  AuthoredEvent<float> onValueChanged;

 private:
  void Set(float value, bool notify);
  void ShowValue();
  int Axis() const { return _direction >= Direction::BottomToTop ? 1 : 0; }
  bool IsReversed() const;

  Ref<RectTransform> _fill;
  Ref<RectTransform> _handle;
  Direction _direction = Direction::LeftToRight;
  float _min = 0;
  float _max = 1;
  float _value = 0;
  bool _wholeNumbers = false;
};

}  // namespace Tarnix
