#include "base/format.h"
#include "engine/ui/image.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kQuestion[] = "message_two_actions_dialog";
constexpr char kButtons[] = "message_two_actions_dialog/Panel/Body/Buttons";

/// The questions that ask the player to confirm: the safe or the constructive answer is the main
/// button, green and on the right, and the answer that gives something up is the other one.
class ConfirmationsJourney : public JourneyTest {
 protected:
  /// The buttons of the question in sight, left to right, by their labels and looks.
  struct Answer {
    std::string label;
    std::string look;
  };
  std::vector<Answer> Answers() {
    std::vector<Answer> answers;
    const Ref<SceneObject> row = player.Find(kButtons);
    if (!row) return answers;
    for (const Ref<SceneObject>& button : row->CopyOfChildren()) {
      if (!button->IsActiveInHierarchy()) continue;
      const auto image = button->GetComponent<Image>();
      answers.push_back({player.Read(Format("{0}/{1}/Label", kButtons, button->Name())),
                         image && image->GetSprite() ? image->GetSprite()->Name() : ""});
    }
    return answers;
  }

  /// Waits for the question, looks at it, and says which answer is the main one, the last.
  void ExpectTheMainAnswer(std::string_view main, std::string_view other, std::string_view shot) {
    player.WaitFor(kButtons);
    player.Wait(0.6);
    player.Screenshot(shot);
    const std::vector<Answer> answers = Answers();
    ASSERT_EQ(answers.size(), 2u) << shot;
    EXPECT_EQ(answers[0].label, other) << shot;
    EXPECT_EQ(answers[0].look, "button_violet") << shot;
    EXPECT_EQ(answers[1].label, main) << shot;
    EXPECT_EQ(answers[1].look, "button_green") << shot;
  }
};

TEST_F(ConfirmationsJourney, LeavingTheRoundAndQuittingMakeStayTheMainAnswer) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();

  player.Tap("game_hud_root_view/Top/Home");
  ExpectTheMainAnswer("Stay", "Leave", "confirm_leave_the_round");
  player.Tap(Format("{0}/Negative", kButtons));  // Stay, whatever its place
  player.WaitUntilGone(kQuestion);
  EXPECT_TRUE(player.IsInRoom());
  // The back key answers as the safe answer does.
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor(kButtons);
  player.Wait(0.6);
  player.PressBack();
  player.WaitUntilGone(kQuestion);
  EXPECT_TRUE(player.IsInRoom());
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor(kButtons);
  player.Wait(0.6);
  player.Tap(Format("{0}/Positive", kButtons));  // Leave
  player.WaitForLobby();

  player.Wait(1);
  player.PressBack();
  ExpectTheMainAnswer("Stay", "Quit", "confirm_quit");
}

}  // namespace
}  // namespace Tarnix::Game
