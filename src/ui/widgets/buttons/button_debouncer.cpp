/*
 * Mutes its button's authored listeners for a while after a click. The click is reported to the
 * shared manager, whose debounce event starts two routines here: one mutes at the end of the
 * frame, the other unmutes after the delay.
 */
#include "ui/widgets/buttons/button_debouncer.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "input/touch/debounce_manager.h"

namespace Tarnix::UI {

using Core::DebounceManager;

REGISTER_TYPE(ButtonDebouncer);

void ButtonDebouncer::OnStart() {
  _button = Core::ComponentExtensions::GetRequiredComponent<Button>(*this);
  _clicks = _button->onClick.Subscribe(Bind(this, &ButtonDebouncer::Debounce));
}

void ButtonDebouncer::OnEnable() {
  DebounceManager::Instance()->AddDebounceEvent(
      Bind(this, &ButtonDebouncer::OnButtonDebounceEvent));
  // Disabling stopped the routine that would unmute, so a button that went away muted waits a full
  // delay again; otherwise it would stay muted.
  if (_bouncing) RestartUnmuting();
}

void ButtonDebouncer::OnDisable() {
  StopAllRoutines();
  if (!DebounceManager::IsInstantiated()) return;
  DebounceManager::Instance()->RemoveDebounceEvent(
      Bind(this, &ButtonDebouncer::OnButtonDebounceEvent));
}

void ButtonDebouncer::Debounce() {
  if (_bouncing || !Owner().IsActiveInHierarchy()) return;
  const Ref<DebounceManager> manager = DebounceManager::Instance();
  if (manager->DebounceDelay() > 0) manager->TouchUp();
}

void ButtonDebouncer::OnButtonDebounceEvent() {
  StartRoutine(MuteAtEndOfFrame());
  RestartUnmuting();
}

void ButtonDebouncer::RestartUnmuting() {
  _unmuting.Stop();
  _unmuting = StartRoutine(UnmuteAfterDelay());
}

Routine ButtonDebouncer::MuteAtEndOfFrame() {
  // Muting at once could silence authored listeners of the very click that began the pause.
  co_await WaitForEndOfFrame();
  SetBouncing(true);
}

Routine ButtonDebouncer::UnmuteAfterDelay() {
  co_await WaitSeconds(DebounceManager::Instance()->DebounceDelay());
  SetBouncing(false);
}

void ButtonDebouncer::SetBouncing(bool bouncing) {
  _bouncing = bouncing;
  if (_button) _button->onClick.Authored().SetMuted(bouncing);
}

}  // namespace Tarnix::UI
