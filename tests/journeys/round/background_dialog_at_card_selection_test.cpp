#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kNews[] = "message_dialog";
constexpr char kNewsOk[] = "message_dialog/Panel/Body/Buttons/Positive";

/// News that arrives while the player chooses cards, as a notice, an event's dialog or a bracket's
/// news does: it waits its turn in the dialog queue, shows over the picker, and once it is closed
/// the cards the player picks start a round that plays to its end.
class BackgroundDialogAtCardSelection : public JourneyTest {
 protected:
  static void QueueTheNews() {
    UI::MessageViewController::Present({.header = "News", .message = "A new bracket has begun"},
                                       UI::ViewPresentation::Background);
  }

  void CloseTheNewsAndPlayARound(const std::string& screenshot) {
    player.WaitFor(kNews, 30);
    player.Wait(0.6);
    player.Screenshot(screenshot);
    EXPECT_TRUE(player.SeesText("A new bracket has begun"));
    player.Tap(kNewsOk);
    player.WaitUntilGone(kNews);
    const int starts = server.CountCalls<GenerateAndStartBingoGameMessage>();
    player.StartRound({.cards = 2});
    player.WaitForTheRace();
    EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), starts + 1);
    player.PlayItOut();
    player.CollectRewards();
    EXPECT_TRUE(player.SeesNo(kNews)) << "shown once";
    ExpectServerAgrees();
  }
};

TEST_F(BackgroundDialogAtCardSelection, NewsOverTheFirstPickerLetsTheRoundStart) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  QueueTheNews();
  CloseTheNewsAndPlayARound("news_over_card_picker");
  EXPECT_EQ(player.RoundsPlayed(), 1);
}

// After a round the quest banner still holds the queue as the next picker opens: the news waits
// for it and then shows, and the next round starts all the same.
TEST_F(BackgroundDialogAtCardSelection, NewsBehindTheQuestBannerLetsTheNextRoundStart) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  player.WaitUntil("the next card selection",
                   [] { return GamePlayer::RoomState() == "Base Layer.CardSelection"; });
  QueueTheNews();
  EXPECT_TRUE(UI::ViewPresentationManager::Instance()->IsPresenting());
  CloseTheNewsAndPlayARound("news_over_next_card_picker");
  EXPECT_EQ(player.RoundsPlayed(), 2);
}

}  // namespace
}  // namespace Tarnix::Game
