#include "ui/widgets/buttons/hold_handler.h"

namespace Tarnix::UI {

void HoldHandler::Describe(Fields<HoldHandler>& fields) {
  fields.Optional("holdDelay", &HoldHandler::_holdDelay);
  fields.Optional("listener", &HoldHandler::_listener);
}
REGISTER_TYPE(HoldHandler);

void HoldHandler::OnPointerDown(PointerEventData&) {
  // A press while a hold is under way (another finger's) ends that hold first, and its wait: the
  // listener hears the end of every hold that it heard begin, and only one delay runs.
  CancelHold();
  StartRoutine(StartHoldAfterDelay());
}

Routine HoldHandler::StartHoldAfterDelay() {
  co_await WaitSeconds(_holdDelay);
  StartHold();
}

void HoldHandler::StartHold() {
  _isHolding = true;
  if (_listener) _listener->OnBeginHold();
}

void HoldHandler::CancelHold() {
  StopAllRoutines();
  if (std::exchange(_isHolding, false) && _listener) _listener->OnEndHold();
}

}  // namespace Tarnix::UI
