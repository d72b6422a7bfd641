#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::Social {

/// Tells the social network of each step that the player reaches in one tutorial, and goes once
/// that tutorial has ended.
class TutorialAppEventBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<TutorialAppEventBehaviour>& fields);

  int TrackedTutorialId() const { return _trackedTutorialId; }
  void SetTrackedTutorialId(int tutorialId) { _trackedTutorialId = tutorialId; }

 protected:
  void OnWake() override;

 private:
  void HandleTutorialAdvancedToStep(int tutorialId, int stepId);
  void HandleTutorialEnded(int tutorialId);

  int _trackedTutorialId = 0;
  Subscriptions _tutorialEvents;
};

}  // namespace Tarnix::Social
