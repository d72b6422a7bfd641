/*
 * Plays a one-step tutorial over an open message dialog and checks which input gets through while
 * the step waits and after it ends. Gate builds the single actions, GatedTutorial joins four of
 * them into a playable tutorial, and the test plays it against a button of the dialog. The dialog
 * has to be up before Play, because the actions refer to that button by name.
 */
#include "features/tutorials/tutorial_factory.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/spotlight/spotlight_manager.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Tutorials::Testing;
using namespace Tarnix::Testing;

// Marks each action revertsOnEnded; the checks after the step, on the spotlight, the other buttons
// and the back key, count on that undo.
Ref<TutorialActionMessage> Gate(int id, std::string type, std::vector<std::string> names = {}) {
  const auto message = ActionMessage(id, std::move(type), id);
  message->gameObjectInfo->names = std::move(names);
  message->revertsOnEnded = true;
  return message;
}

/// A step that lights one button of a question and lets nothing else be touched until it is
/// pressed.
class GatedStepJourney : public ViewTest {
 protected:
  GatedStepJourney() : ViewTest(JourneyEngineOptions()) {}

  Ref<Tutorial> GatedTutorial(const std::string& button) {
    const auto spotlight = Gate(3, "AddSpotlightToSpotlightContainer", {button});
    spotlight->dialogInfo->prefabName = "spotlight_hole";
    // The hole takes the whole placement: without a scale it would have none.
    spotlight->positionInfo->xScale = spotlight->positionInfo->yScale = 1;
    spotlight->positionInfo->zScale = 1;
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = 900;
    // The same button goes to the white list, the spotlight and the wait, so the one place left
    // open to touch is also the one that ends the step.
    tutorial->steps = {StepMessage(
        1, 1,
        {Gate(1, "DisableAndroidBackButton"), Gate(2, "SetWhiteListFilteredRaycaster", {button}),
         spotlight, Gate(4, "WaitOnButtonPressed", {button})})};
    return TutorialMessageExtensions::MakeTutorial(*tutorial);
  }
};

TEST_F(GatedStepJourney, OnlyTheLitButtonReactsAndEscapeDoesNothingUntilTheStepEnds) {
  StartViews("views");
  int answers = 0;
  UI::MessageViewController::Present({.header = "Ready to play?",
                                      .message = "Tap OK to pick your first card.",
                                      .negativeButtonText = "Later",
                                      .confirmPositiveCallback = Closure([&] { ++answers; }),
                                      .showCloseButton = true});
  player.WaitFor("Positive");
  player.Wait(0.5);

  const Ref<Tutorial> tutorial = GatedTutorial("message_dialog*Positive");
  tutorial->Play();
  player.WaitFor("SpotlightView");
  player.Wait(0.5);
  player.Screenshot("tutorials_gated_step");

  // Neither the other buttons nor the back key do anything while the step waits.
  player.TapAt(player.PositionOf("Negative"));
  player.TapAt(player.PositionOf("Close"));
  player.PressBack();
  player.Wait(0.5);
  // The dialog still showing proves that Negative, Close and back all failed to dismiss it.
  EXPECT_TRUE(player.Sees("Ready to play?"));
  EXPECT_TRUE(tutorial->IsPlaying());

  player.Tap("Positive");
  // An ASSERT, since the checks below mean nothing while the step is still holding input back.
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsPlaying(); }));
  // Exactly 1: the press that ended the step also reached the dialog's own callback, and only
  // once.
  EXPECT_EQ(answers, 1);
  player.WaitUntilGone("SpotlightView");
  EXPECT_EQ(Spotlight::SpotlightManagerFactory::GetManager()->CurrentSpotlightCount(), 0);

  // Afterwards every button and the back key work again.
  UI::MessageViewController::Present(
      {.header = "Welcome back", .message = "Everything works.", .negativeButtonText = "Later"});
  player.WaitFor("Welcome back");
  player.Tap("Negative");
  player.WaitUntilGone("Welcome back");
  // This reads just the flag; the next dialog shows that a back press really arrives.
  EXPECT_TRUE(UI::AndroidBackButtonManager::Instance()->backButtonEnabled);
  UI::MessageViewController::Present(
      {.header = "One more", .message = "Back closes this.", .showCloseButton = true});
  player.WaitFor("One more");
  player.Wait(1);
  player.PressBack();
  player.WaitUntilGone("One more");
}

}  // namespace
}  // namespace Tarnix::Tutorials
