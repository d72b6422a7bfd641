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
  /// Put away, it hears no release: the hold ends here, and the listener hears that it has.
  void OnDisable() override { CancelHold(); }

  /// Seconds.
  float HoldDelay() const { return _holdDelay; }
  void SetHoldDelay(float holdDelay) { _holdDelay = holdDelay; }
  const Ref<IHoldHandler>& Listener() const { return _listener; }
  void SetListener(Ref<IHoldHandler> listener) { _listener = std::move(listener); }

 private:
  Routine StartHoldAfterDelay();

  bool _isHolding = false;
  float _holdDelay = 0;
  Ref<IHoldHandler> _listener;
};

}  // namespace Tarnix::UI
