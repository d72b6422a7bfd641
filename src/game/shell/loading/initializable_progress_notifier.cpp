/*
 * Asks once a frame whether one initialiser has ended and reports that as completed progress.
 */
#include "game/shell/loading/initializable_progress_notifier.h"

namespace Tarnix::Game {

void InitializableProgressNotifier::Describe(Fields<InitializableProgressNotifier>& fields) {
  fields.Optional("target", &InitializableProgressNotifier::target);
}
REGISTER_TYPE(InitializableProgressNotifier);

void InitializableProgressNotifier::OnWake() {
  if (target) initializable = target->GetComponent<Core::IInitializable>();
  if (!initializable) Finish();
}

void InitializableProgressNotifier::OnFrame() {
  if (Core::HasFinishedOrFailed(initializable)) Finish();
}

void InitializableProgressNotifier::Finish() {
  // Set before the event: FeaturePreloader's handler reads Progress again, and 0 there would keep
  // its total below 1.
  _isDone = true;
  SetEnabled(false);
  ProgressCompleteEvent(*this);
}

}  // namespace Tarnix::Game
