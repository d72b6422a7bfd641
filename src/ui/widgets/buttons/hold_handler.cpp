#include "ui/widgets/buttons/hold_handler.h"

namespace Tarnix::UI {

void HoldHandler::Describe(Fields<HoldHandler>& fields) {
  fields.Optional("holdDelay", &HoldHandler::HoldDelay);
  fields.Optional("listener", &HoldHandler::Listener);
}
REGISTER_TYPE(HoldHandler);

void HoldHandler::OnPointerDown(PointerEventData&) {
  CancelHold();
  StartRoutine(StartHoldAfterDelay());
}

Routine HoldHandler::StartHoldAfterDelay() {
  co_await WaitSeconds(HoldDelay);
  StartHold();
}

void HoldHandler::StartHold() {
  _isHolding = true;
  if (Listener) Listener->OnBeginHold();
}

void HoldHandler::CancelHold() {
  StopAllRoutines();
  if (std::exchange(_isHolding, false) && Listener) Listener->OnEndHold();
}

}  // namespace Tarnix::UI
