/*
 * Keeps tutorial progress as a plain number and converts it to and from the enum in `State` and
 * `SetState`, which the checks and the update event go through.
 */
#include "protocol/messages/live_ops/tutorial_progress.gen.h"

namespace Tarnix {

using Tutorials::TutorialProgressState;

// The cast keeps a number that is no named state, so with 7 both checks below answer false.
TutorialProgressState UserTutorialProgressMessage::State() const {
  return static_cast<TutorialProgressState>(_state);
}

void UserTutorialProgressMessage::SetState(TutorialProgressState state) {
  _state = static_cast<int32_t>(state);
}

bool UserTutorialProgressMessage::IsInProgress() const {
  return State() == TutorialProgressState::Started;
}

bool UserTutorialProgressMessage::IsCompletedOrSkipped() const {
  return State() == TutorialProgressState::Completed || State() == TutorialProgressState::Skipped;
}

// Relies on the default constructor to have made `progressMessage`, which the body writes to at
// once.
TutorialProgressUpdatedChangeEventMessage::TutorialProgressUpdatedChangeEventMessage(
    int32_t tutorialId, int32_t stepId)
    : TutorialProgressUpdatedChangeEventMessage() {
  progressMessage->tutorialId = tutorialId;
  progressMessage->stepId = stepId;
  progressMessage->SetState(TutorialProgressState::Started);
}

}  // namespace Tarnix
