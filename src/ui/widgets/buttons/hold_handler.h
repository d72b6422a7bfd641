#pragma once

#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class IHoldHandler : public virtual Object {
 public:
  virtual void OnBeginHold() = 0;
  virtual void OnEndHold() = 0;
};

/// Tells its listener when a press has been held still for the delay, and when that hold ends.
class HoldHandler final : public Behaviour,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IDragHandler {
 public:
  static void Describe(Fields<HoldHandler>& fields);

  void StartHold();
  void CancelHold();

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData&) override { CancelHold(); }
  void OnDrag(PointerEventData&) override { CancelHold(); }
  void OnDisable() override { CancelHold(); }

  float HoldDelay = 0;  // seconds
  Ref<IHoldHandler> Listener;

 private:
  Routine StartHoldAfterDelay();

  bool _isHolding = false;
};

}  // namespace Tarnix::UI
