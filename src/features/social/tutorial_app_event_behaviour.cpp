/*
 * Listens to the tutorial manager from waking on and logs an app event for each step of the one
 * tracked tutorial. Completion and skipping share a handler, which drops the subscriptions and
 * destroys the component. Events of other tutorials are ignored, so several of these can run side
 * by side.
 */
#include "features/social/tutorial_app_event_behaviour.h"

#include <cstdint>

#include "engine/authoring/fields.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/tutorials/tutorial_manager.h"

namespace Tarnix::Social {

using Tutorials::TutorialManager;

void TutorialAppEventBehaviour::Describe(Fields<TutorialAppEventBehaviour>& fields) {
  // When the field is left out, the id keeps its initial 0.
  fields.Optional("trackedTutorialId", &TutorialAppEventBehaviour::_trackedTutorialId);
}
REGISTER_TYPE(TutorialAppEventBehaviour);

void TutorialAppEventBehaviour::OnWake() {
  _tutorialEvents += TutorialManager::TutorialAdvancedToStep().Subscribe(
      Bind(this, &TutorialAppEventBehaviour::HandleTutorialAdvancedToStep));
  _tutorialEvents += TutorialManager::TutorialComplete().Subscribe(
      Bind(this, &TutorialAppEventBehaviour::HandleTutorialEnded));
  _tutorialEvents += TutorialManager::TutorialSkipped().Subscribe(
      Bind(this, &TutorialAppEventBehaviour::HandleTutorialEnded));
}

void TutorialAppEventBehaviour::HandleTutorialAdvancedToStep(int tutorialId, int stepId) {
  if (tutorialId != _trackedTutorialId) return;
  FacebookHelper::Instance()->LogAppEvent(AppEventType::CompletedTutorial, std::nullopt,
                                          {{"Tutorial Step", int64_t{stepId}}});
}

void TutorialAppEventBehaviour::HandleTutorialEnded(int tutorialId) {
  if (tutorialId != _trackedTutorialId) return;
  // Cleared before the destruction, so that no further tutorial event reaches this object,
  // whenever Destroy takes effect.
  _tutorialEvents.Clear();
  Destroy(*this);
}

}  // namespace Tarnix::Social
