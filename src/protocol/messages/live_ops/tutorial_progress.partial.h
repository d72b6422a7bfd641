#include "protocol/messages/live_ops/tutorial_progress_state.h"

namespace Tarnix {

class UserTutorialProgressMessage {
 public:
  Tutorials::TutorialProgressState State() const;
  void SetState(Tutorials::TutorialProgressState state);
  bool IsInProgress() const;
  bool IsCompletedOrSkipped() const;
};

class TutorialProgressUpdatedChangeEventMessage {
 public:
  /// Reports the tutorial as started, at this step.
  TutorialProgressUpdatedChangeEventMessage(int32_t tutorialId, int32_t stepId);
};

}  // namespace Tarnix
