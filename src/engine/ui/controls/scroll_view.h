#pragma once

#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// Moves its `content` within its viewport by drag and wheel, with inertia. It takes pointers over
/// its whole rectangle; a `RectMask` on the viewport hides what is outside.
class ScrollView : public Behaviour,
                   public IPotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class Direction { Vertical, Horizontal, Both, None };
  /// What happens at the content's ends.
  enum class Movement { Elastic, Clamped, Unrestricted };

  static void Describe(Fields<ScrollView>& fields);

  const Ref<RectTransform>& Content() const { return _content; }
  void SetContent(Ref<RectTransform> content) { _content = std::move(content); }
  /// The authored `viewport`, or else its own rectangle.
  RectTransform& Viewport() const;

  bool ScrollsAlong(int axis) const;
  void SetDirection(Direction direction) { _direction = direction; }
  void SetMovement(Movement movement) { _movement = movement; }

  /// (0, 0) shows the content's bottom-left corner and (1, 1) its top-right. Setting it settles
  /// layout first, and stops the glide.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float position) { SetNormalizedAlong(0, position); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float position) { SetNormalizedAlong(1, position); }

  /// Scrolls just far enough to show something below the content.
  void Reveal(const RectTransform& rect);

  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 velocity) { _velocity = velocity; }
  void StopMovement() { _velocity = {0, 0}; }
  bool IsDragging() const { return _draggingPointer.has_value(); }

  void OnPotentialDrag(PointerEventData& event) override { StopMovement(); }
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;

  void OnWake() override;
  void OnDisable() override;
  void OnLateFrame() override;

  /// With the normalized position, in the late frame after it or the content's size has changed.
  AuthoredEvent<Vector2> onValueChanged;

 private:
  /// The content in the viewport's space, grown around its pivot to at least the viewport's size.
  Rect ContentBounds() const;
  /// What would bring the content back within its ends, if it were first moved by `shift`.
  Vector2 Correction(Vector2 shift) const;
  Vector2 AlongAxes(Vector2 shift) const;
  void MoveContent(Vector2 shift);
  void MoveWithinEnds(Vector2 shift);
  void SetNormalizedAlong(int axis, float position);
  void Glide(float seconds);

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
  Direction _direction = Direction::Vertical;
  Movement _movement = Movement::Elastic;
  bool _inertia = true;
  float _deceleration = 0.135f;  // the share of its speed that is left after a second
  float _wheelStep = 60;

  Vector2 _velocity{0};
  std::optional<int> _draggingPointer;
  Vector2 _dragStart{0};
  Vector2 _contentStart{0};
  Vector2 _lastPosition{0};
  std::optional<Rect> _reportedBounds;
  Rect _reportedView;
};

}  // namespace Tarnix
