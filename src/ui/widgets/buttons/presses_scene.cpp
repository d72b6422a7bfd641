/*
 * Shows a hold filling a bar and counts picks from a row. This object listens to the hold button:
 * the start and end of a hold set a flag, and while it is set each frame adds to the time held and
 * moves the bar.
 */
#include "ui/widgets/buttons/presses_scene.h"

#include <algorithm>

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "engine/ui/controls/slider.h"

namespace Tarnix::UI {

REGISTER_TYPE(PressesScene);

void PressesScene::Describe(Fields<PressesScene>& fields) {
  fields.Required("hold", &PressesScene::_hold);
  fields.Required("holdBar", &PressesScene::_holdBar);
  fields.Required("holdCaption", &PressesScene::_holdCaption);
  fields.Required("rowCaption", &PressesScene::_rowCaption);
  fields.Optional("holdHint", &PressesScene::_holdHint);
  fields.Optional("fillTime", &PressesScene::_fillTime);
  fields.Method("Pick", &PressesScene::Pick);
}

void PressesScene::OnStart() {
  _hold->SetListener(Ref<IHoldHandler>(this));
  _holdBar->SetValueWithoutNotify(0);
}

void PressesScene::OnDestroy() {
  // The button would otherwise keep this scene's behaviour alive, and it this one's button.
  if (_hold) _hold->SetListener(nullptr);
}

void PressesScene::OnBeginHold() {
  if (_holdHint) _holdHint->SetActive(false);
  _holding = true;
  _heldFor = 0;
  _holdBar->SetValueWithoutNotify(0);
  _holdCaption->SetText("Holding: keep still to fill the bar");
}

void PressesScene::OnEndHold() {
  _holding = false;
  // The hold begins only after the button's delay, so the delay is added back for the caption: 0.5
  // s of delay and 1.2 s since read as 1.7 s. Whether the bar is full depends on the time since
  // alone.
  const float total = _hold->HoldDelay() + _heldFor;
  _holdCaption->SetText(_heldFor >= _fillTime ? Format("Full! Held for {0:0.0} s", total)
                                              : Format("Let go after {0:0.0} s", total));
}

void PressesScene::OnFrame() {
  if (!_holding) return;
  _heldFor += Time::Delta();
  // A fill time of zero counts as full at once, which also avoids dividing by it. With 2 s to
  // fill, 0.5 s gives 0.25, or 2.5 on a bar from 0 to 10.
  const float share = _fillTime > 0 ? std::min(_heldFor / _fillTime, 1.0f) : 1.0f;
  _holdBar->SetValueWithoutNotify(_holdBar->MinValue() +
                                  share * (_holdBar->MaxValue() - _holdBar->MinValue()));
}

void PressesScene::Pick(const std::string& letter) {
  ++_picks;
  _rowCaption->SetText(
      Format("You picked {0}: {1} {2} so far", letter, _picks, _picks == 1 ? "tap" : "taps"));
}

}  // namespace Tarnix::UI
