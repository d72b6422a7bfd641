/*
 * Leads the player to the slot machine by two paths. A press on the HUD button goes from the view
 * to its delegate, while a state of the application graph waits for the intro tutorial to finish
 * and then checks for a free spin. Both paths end by presenting a new SlotsViewController. The
 * state listens for finished tutorials only between its enter and its exit.
 */
#include "features/economy/slots/slots_hud_view.h"

#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/slots/slots_view_controller.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game::Slots {

using Tutorials::TutorialManager;

namespace {

// Yields 0 while the constants are unavailable, so a caller gets an id in either case.
int SlotsIntroTutorialId() {
  return AppConstants::IsAvailable() ? AppConstants::Instance()->SlotsIntroTutorialId() : 0;
}

}  // namespace

void SlotsHUDView::Describe(Fields<SlotsHUDView>& fields) {
  fields.Method("OnSlotButtonPressed", &SlotsHUDView::OnSlotButtonPressed);
}
REGISTER_TYPE(SlotsHUDView);

void SlotsHUDView::OnSlotButtonPressed() {
  if (_delegate) _delegate->OnSlotsButtonPressed();
}

void SlotsHUDViewController::Present(const Ref<SlotsHUDView>& view) {
  _view = view;
  if (_view) _view->Configure(this);
}

void SlotsHUDViewController::OnSlotsButtonPressed() {
  SlotsViewController::Present(New<SlotsViewController>(), UI::ViewPresentation::Immediate);
}

REGISTER_STATE_BEHAVIOUR(ShowSlotsStateMachineBehaviour, "application");

bool ShowSlotsStateMachineBehaviour::FreeSpinAvailable() {
  const auto manager = Tarnix::MysteryBox::MysteryBoxManagerFactory::GetManager(
      MysteryBox::AppMysteryBoxType::Slots);
  return manager->IsMysteryBoxAvailable() && manager->IsFreePlayAvailable();
}

void ShowSlotsStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  // Subscribing comes before playing, so that a completion reported during PlayTutorial is still
  // heard. The Active check keeps a second enter without an exit from subscribing twice.
  if (!_tutorialComplete.Active()) {
    _tutorialComplete = TutorialManager::TutorialComplete().Subscribe(
        BindWeak(this, &ShowSlotsStateMachineBehaviour::HandleTutorialComplete));
  }
  if (FreeSpinAvailable()) TutorialManager::Instance()->PlayTutorial(SlotsIntroTutorialId());
}

void ShowSlotsStateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
  _tutorialComplete.Reset();
}

void ShowSlotsStateMachineBehaviour::HandleTutorialComplete(int tutorialId) {
  if (tutorialId == SlotsIntroTutorialId()) {
    TryFreeSpin();
  } else if (FreeSpinAvailable()) {
    // A different tutorial has just ended, so the intro is requested again in case the request on
    // enter did not lead to its being played.
    TutorialManager::Instance()->PlayTutorial(SlotsIntroTutorialId());
  }
}

void ShowSlotsStateMachineBehaviour::TryFreeSpin() {
  // Asked afresh, since the free spin may have gone between entering the state and finishing the
  // tutorial.
  if (!FreeSpinAvailable()) return;
  if (!TutorialManager::Instance()->IsTutorialComplete(SlotsIntroTutorialId())) return;
  SlotsViewController::Present(New<SlotsViewController>(), UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Game::Slots
