#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;

class FtueOfferJourney : public JourneyTest {
 protected:
  FtueOfferJourney() { offerFirstTutorial = true; }

  /// A first-time tutorial of one step, so that a new account is offered it.
  void PublishTheTutorial() {
    RemoveTheTutorials();
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = 1;
    const auto step = New<TutorialStepMessage>();
    step->stepId = 1;
    tutorial->steps.push_back(step);
    server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
  }

  /// The sample data's tutorials, the first-time one among them.
  void RemoveTheTutorials() { server.GameModel<TutorialListMessage>("Tutorials").values.clear(); }

  bool Offered() const { return player.CanTap("Buttons/Negative"); }
};

TEST_F(FtueOfferJourney, DecliningQueuesOneSkipAndIsNeverAskedAgain) {
  PublishTheTutorial();
  Boot();
  player.WaitFor("Buttons/Negative");
  player.Wait(0.5);
  player.Screenshot("ftue_offer");
  EXPECT_EQ(player.Read("Panel/Title/Label"), "Welcome to Glimmerhall!");
  player.Tap("Buttons/Negative");
  Flush();
  EXPECT_EQ(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().size(), 1u);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(1));

  Restart();
  player.Wait(1);
  EXPECT_FALSE(Offered()) << "skipped for good";
  EXPECT_EQ(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().size(), 1u);
}

// An offer that can't be shown leaves the lobby as a "no" would, records nothing, and is made again
// at the next start.
TEST_F(FtueOfferJourney, AnOfferThatCantShowIsNoRefusalAndComesAgain) {
  PublishTheTutorial();
  BreakTemplateOnce("message_two_actions_dialog");
  Boot();
  player.Wait(1);
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(player.Sees("lobby_hud_view/Room/TutorialArrow"))
      << "the lobby goes on as after a no";
  Flush();
  EXPECT_TRUE(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().empty());
  EXPECT_FALSE(TutorialManager::Instance()->IsTutorialComplete(1));

  Restart();
  player.WaitUntil("the offer", [&] { return Offered(); }, 10);
}

// A "yes" to a tutorial begun on another start whose step can no longer be resumed skips it: the
// lobby goes on as after its end.
TEST_F(FtueOfferJourney, ATutorialThatCantResumeEndsAsSkippedAndTheLobbyGoesOn) {
  PublishTheTutorial();
  server.EditStored<UserTutorialProgressDictionaryMessage>(
      "TutorialProgress", [](UserTutorialProgressDictionaryMessage& progress) {
        const auto record = New<UserTutorialProgressMessage>();
        record->tutorialId = 1;
        record->stepId = 1;
        record->SetState(TutorialProgressState::Started);
        progress.data[1] = record;
      });
  Boot();
  player.WaitFor("Buttons/Positive");
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Room/TutorialArrow"));
  player.Tap("Buttons/Positive");
  player.Wait(0.5);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(1));
  EXPECT_TRUE(player.Sees("lobby_hud_view/Room/TutorialArrow")) << "the tutorial is over";
  Flush();
  EXPECT_EQ(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().size(), 1u);
}

TEST_F(FtueOfferJourney, WithoutTheTutorialNothingIsOffered) {
  RemoveTheTutorials();
  Boot();
  player.Wait(1);
  EXPECT_FALSE(Offered());
}

}  // namespace
}  // namespace Tarnix::Tutorials
