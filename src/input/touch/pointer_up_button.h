#pragma once

#include "base/static.h"
#include "core/rules/criteria.h"
#include "engine/input/pointer_event.h"
#include "engine/runtime/time.h"
#include "input/touch/swipe_handler.h"

namespace Tarnix::Core {

class IsHorizontalSwipeCriterion final : public ICriterion<SwipeData> {
 public:
  bool IsCriterionMet(const SwipeData& swipeData) const override {
    return swipeData.IsHorizontal();
  }
};

class IsValidSwipeCriterion final : public ICriterion<SwipeData> {
 public:
  bool IsCriterionMet(const SwipeData& swipeData) const override { return swipeData.IsValid(); }
};

/// Fires when the finger lifts on it, also after sliding onto it from something else that takes
/// drags.
class PointerUpButton : public SwipeHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IDragHandler,
                        public IDropHandler {
 public:
  using PointerUpEvent = AuthoredEvent<>;

  static void Describe(Fields<PointerUpButton>& fields);

  void AddListener(Delegate<void()> action) { _onPointerUp += std::move(action); }
  void RemoveListener(const Delegate<void()>& action) { _onPointerUp -= action; }
  void HandleSwipeUpdated(const Ref<SwipeData>& swipeData);

  void OnPointerDown(PointerEventData&) override {}
  void OnPointerUp(PointerEventData& event) override;
  void OnDrag(PointerEventData&) override {}
  void OnDrop(PointerEventData& event) override;
  void OnWake() override;

 private:
  void Fire();

  // The fields in their declared order: the listeners, the class-wide rule, then the last verdict.
  PointerUpEvent _onPointerUp;

 public:
  /// The slides that count, for all these buttons. While it is empty, every one does. The card
  /// collection sets it as it lays out its cards.
  static inline Static<Ref<ICriterion<SwipeData>>> IsValidTouchCriteria;

 private:
  bool _isValidTouch = false;
  /// Two fingers lifted from it in one frame are one press.
  Time::OncePerFrame _presses;
};

}  // namespace Tarnix::Core
