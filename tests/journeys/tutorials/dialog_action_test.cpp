/*
 * Runs dialog actions of tutorials through the whole game, from a tutorial put on the test server
 * to the moment the player is out of it. Each test adds its TutorialMessage to the "Tutorials"
 * list before Boot, starts it by id with PlayTutorial, then steps frames and watches the screen
 * and TutorialManager. A dialog's time limit runs on real time, so checks around a limit are timed
 * with Time::Real rather than by adding up game waits.
 */
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "features/tutorials/tutorial_manager.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using namespace Tarnix::Testing;

class DialogActionJourney : public JourneyTest {
 protected:
  /// Tutorial 50: a dialog that lets go after three seconds beside an action of no known kind,
  /// then a dialog that waits for the player.
  void PublishTheTutorial() {
    const auto timed = ActionMessage(1, "ShowDialog");
    timed->revertsOnEnded = true;
    timed->dialogInfo->requireDismiss = true;
    timed->dialogInfo->dismissAfterMs = 3000;
    const auto waits = ActionMessage(3, "ShowDialog");
    waits->revertsOnEnded = true;
    // dismissAfterMs is left unset here, and the test relies on that to keep this dialog up until
    // Ok is tapped.
    waits->dialogInfo->requireDismiss = true;
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = 50;
    // The unknown action shares step 1 with the timed dialog, so step 2 is reached only if that
    // action doesn't hold the step open.
    tutorial->steps = {StepMessage(1, 1, {timed, ActionMessage(2, "Teleport", 1)}),
                       StepMessage(2, 2, {waits})};
    server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
  }

  /// The tutorial's timers read the engine's real time, which the journeys step with the frames.
  void WaitRealSeconds(double seconds) {
    // A zero or negative wait returns at once, so callers may subtract time already spent: with
    // the dialog seen at 10.0 and the clock now at 10.7, 2.5 - 0.7 waits 1.8 s, to 12.5.
    const double until = Time::Real() + seconds;
    while (Time::Real() < until) player.Wait(0.05);
  }

  std::vector<int> steps;
  // Declared after steps, so it is destroyed before the vector that its callback writes to.
  Subscription listening;
};

TEST_F(DialogActionJourney, ATimedDialogLetsGoAfterItsTimeAndAnUnknownActionIsPassedOver) {
  PublishTheTutorial();
  Boot();
  // Subscribed before PlayTutorial, since the first entry expected in steps is step 1 itself.
  listening = TutorialManager::TutorialAdvancedToStep().Subscribe(
      Closure([this](int, int step) { steps.push_back(step); }));
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(50));
  player.WaitFor("tutorial_dialog/Panel/Body/Ok");
  // Read once the button has been found, which may be a little after the dialog's three seconds
  // began; the lower bound below is therefore 2.9 and not 3.
  const double shown = Time::Real();
  player.Wait(0.6);
  player.Screenshot("tutorial_dialog");
  WaitRealSeconds(2.5 - (Time::Real() - shown));
  // Comparing the whole list also catches a step announced twice, not just one that came too
  // early.
  EXPECT_EQ(steps, std::vector<int>{1}) << "still on the timed dialog";
  // Its clock is real time, which runs on while the game's own is scaled or paused.
  while (steps.size() < 2 && Time::Real() < shown + 6) player.Wait(0.02);
  // The loop above gives up silently at 6 s, so this is where a dialog that never let go fails the
  // test.
  ASSERT_EQ(steps, (std::vector<int>{1, 2}));
  const double after = Time::Real() - shown;
  EXPECT_GE(after, 2.9);
  EXPECT_LT(after, 4.5);

  player.Wait(1);
  EXPECT_TRUE(TutorialManager::Instance()->IsUserInTutorial()) << "the second waits for the player";
  player.Tap("tutorial_dialog/Panel/Body/Ok");
  player.WaitUntil("the end", [] { return !TutorialManager::Instance()->IsUserInTutorial(); }, 5);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(50));
}

// Nothing is tapped and no time limit is set, so the tutorial can end only if the failed dialog
// counts as finished, even with requireDismiss on.
TEST_F(DialogActionJourney, ADialogThatFailsToLoadLetsTheTutorialGoOn) {
  const auto missing = ActionMessage(1, "ShowDialog");
  missing->dialogInfo->prefabName = "no_such_dialog";
  missing->dialogInfo->requireDismiss = true;
  const auto tutorial = New<TutorialMessage>();
  tutorial->tutorialId = 52;
  tutorial->steps = {StepMessage(1, 1, {missing})};
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
  Boot();
  // Announced before the tutorial starts, because the error is logged while its only step runs.
  ExpectLoggedError("\"no_such_dialog\" could not be created");
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(52));
  player.WaitUntil("the end", [] { return !TutorialManager::Instance()->IsUserInTutorial(); }, 3);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(52));
}

// Checks the bubble's side and words while it is up, then that it leaves untapped when its 1000 ms
// are over.
TEST_F(DialogActionJourney, TheGuideSpeaksWhereTheTutorialPutsItsBubble) {
  const auto guide = ActionMessage(1, "ShowGuidedDialog");
  guide->revertsOnEnded = true;
  guide->dialogInfo->header = "Hello there!";
  guide->dialogInfo->body = "I'm Marigold, your host. Tap a room's Play button to join a game.";
  guide->dialogInfo->characterImage = "host_garden";
  guide->dialogInfo->requireDismiss = true;
  guide->dialogInfo->dismissAfterMs = 1000;
  guide->positionInfo->anchor = Core::Anchor::BottomCenter;
  guide->positionInfo->yPosition = 150;
  const auto tutorial = New<TutorialMessage>();
  tutorial->tutorialId = 51;
  tutorial->steps = {StepMessage(1, 1, {guide})};
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
  Boot();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(51));
  player.WaitFor("tutorial_guide_dialog/BubbleRight/Speech/Text");
  // Long enough for a settled picture, yet short of the 1000 ms limit: a longer wait would leave
  // no bubble for the checks that follow.
  player.Wait(0.8);
  player.Screenshot("tutorial_guide");
  EXPECT_TRUE(player.SeesNo("tutorial_guide_dialog/BubbleLeft/Speech")) << "one bubble at a time";
  EXPECT_EQ(player.Read("tutorial_guide_dialog/BubbleRight/Speech/Header"), "Hello there!");
  // Longer than the whole limit, so it has passed however much of it the checks above used up.
  WaitRealSeconds(1.5);
  player.WaitUntil("the end", [] { return !TutorialManager::Instance()->IsUserInTutorial(); }, 2);
  // Checked apart from the tutorial's end, as the bubble may still be hiding when the tutorial is
  // already over.
  player.WaitUntilGone("tutorial_guide_dialog/BubbleRight/Speech");
}

// The guide keeps the back key while it speaks, and gives it back when it goes: kept for its next
// showing, it held the key for good, and back in the lobby no longer asked before quitting.
TEST_F(DialogActionJourney, OnceTheGuideHasGoneBackInTheLobbyAsksBeforeQuitting) {
  const auto guide = ActionMessage(1, "ShowGuidedDialog");
  guide->revertsOnEnded = true;
  guide->dialogInfo->header = "Hello there!";
  guide->dialogInfo->body = "I'm Marigold, your host.";
  guide->dialogInfo->characterImage = "host_garden";
  guide->dialogInfo->requireDismiss = true;
  guide->dialogInfo->dismissAfterMs = 1000;
  const auto tutorial = New<TutorialMessage>();
  tutorial->tutorialId = 51;
  tutorial->steps = {StepMessage(1, 1, {guide})};
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
  Boot();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(51));
  player.WaitFor("tutorial_guide_dialog/BubbleRight/Speech/Text");
  player.Wait(0.5);
  // Pressed about halfway through the guide's 1000 ms, while it still speaks.
  player.PressBack();
  // Gives a quit question time to appear; looking at once could miss one that was on its way.
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("message_two_actions_dialog")) << "the guide keeps the key";
  WaitRealSeconds(1.5);
  player.WaitUntil("the end", [] { return !TutorialManager::Instance()->IsUserInTutorial(); }, 2);
  player.WaitUntilGone("tutorial_guide_dialog/BubbleRight/Speech");
  player.Wait(0.5);
  // The same key in the same lobby now brings the question up, which shows that the guide was what
  // kept it away before.
  player.PressBack();
  player.WaitFor("message_two_actions_dialog");
  player.Tap("Stay");
  player.WaitUntilGone("message_two_actions_dialog");
  // "Stay" must leave the game running, and neither press of Back may have asked the engine to
  // quit.
  EXPECT_FALSE(Engine::Current().IsQuitRequested());
}

}  // namespace
}  // namespace Tarnix::Tutorials
