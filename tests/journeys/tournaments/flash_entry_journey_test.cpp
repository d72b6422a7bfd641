#include <gtest/gtest.h>

#include "client/i_change_event_controller.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "game/bingo/setup/start_round_requests.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "tests/support/client/test_server.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

// The first round of a flash match, which enters the match before it asks for the round.
namespace Tarnix::Testing {
namespace {

class FlashEntryJourney : public JourneyTest {
 protected:
  /// At level 10 the game opens on the world map; the flash room's hub waits behind its prizes.
  /// Its first match is free, so that the hub offers Play and the room enters the match itself.
  void OpenTheFlashHub() {
    server.UnpublishedGameModel<UserFlashTournamentDataMessage>("flash_bracket.yaml").costSchedule =
        New<TournamentCostScheduleMessage>();
    SetStoredLevel(10);
    BootOnTheWorldMap();
    player.OpenTheTournamentWorld();
    player.EnterTheFlashRoom("Flash Frenzy");
    player.PlayTournament();
  }
};

TEST_F(FlashEntryJourney, AMatchEnteredAfterThePlayerLeftStaysPaidAndStartsNoRoundOfItsOwn) {
  OpenTheFlashHub();
  server.SetLatency(12);
  player.StartRound({.cards = 1});
  // The room goes away while the entry is on its way, as it does when its bracket ends.
  Game::ApplicationControllerLocator::Get()->GoToLobby();
  player.Wait(20);
  server.SetLatency(0);
  Settle();

  EXPECT_EQ(server.CountCalls<EnterFlashTournamentMessage>(), 1);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoFlashTournamentGameMessage>(), 0)
      << "Nobody is there to play it.";
  const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
  const auto bracket =
      flash->LoadTournamentRoomByGroupId(Game::Tournament::FlashTournamentGroupId());
  const auto record = flash->LoadUserTournamentDataByTournamentId(bracket->GetTournamentId());
  ASSERT_EQ(record->MatchData().size(), 1u);
  EXPECT_TRUE(record->MatchData().back()->IsPaid());
  EXPECT_TRUE(record->MatchData().back()->RoundData().empty());
  ExpectServerAgrees();
}

// A later match is entered at once, and its first round asked for before the entry returns. When
// that ask fails (here it is held back by a start of its kind a moment before), the player sees
// the error and goes back to the lobby; no countdown comes up over the message.
TEST_F(FlashEntryJourney, ALaterMatchWhoseRoundCantBeAskedForShowsTheErrorWithoutACountdown) {
  OpenTheFlashHub();
  const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
  const auto bracket =
      flash->LoadTournamentRoomByGroupId(Game::Tournament::FlashTournamentGroupId());
  flash->LoadUserTournamentDataByTournamentId(bracket->GetTournamentId())->SetCurrentMatchNumber(2);
  server.FailNext<GenerateAndStartBingoFlashTournamentGameMessage>(Fault::Refuse);
  ASSERT_TRUE(Game::Bingo::GenerateAndStartBingoFlashTournamentGameApiRequestHandler::MakeRequest(
      New<GenerateAndStartBingoFlashTournamentGameMessage>(), nullptr));
  Settle();
  const int asked = server.CountCalls<GenerateAndStartBingoFlashTournamentGameMessage>();

  player.ChooseCards(1);
  player.WaitUntil(
      "the error",
      [&] {
        for (const char* refusal : {"auto_daub_dialog/Panel/Skip", "game_options_view/Panel/Play",
                                    "pre_game_game_option_view/Panel/Skip"}) {
          if (!Sight::Named(refusal).empty() && player.CanTap(refusal)) player.Tap(refusal);
        }
        return player.CanTap("message_dialog/Positive");
      },
      30);
  EXPECT_FALSE(Core::ChangeEventControllerLocator::Get()->CantSendOnTimer())
      << "the events wait for a round that never began";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoFlashTournamentGameMessage>(), asked);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog"));
  player.Screenshot("flash_later_match_round_not_asked");
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
}

// A round paid for and asked for, whose room went before its answer came, was the server's to
// charge: an entry of a later visit that the server refuses gives nothing of it back, and the
// balance stays the server's.
TEST_F(FlashEntryJourney, ARoundLeftBeforeItsAnswerIsNotGivenBackByALaterEntryThatFails) {
  OpenTheFlashHub();
  const int64_t ticketsBefore = Balance(Currencies::Tickets);
  server.SetLatency(6);
  player.StartRound({.cards = 1});
  player.WaitUntil(
      "the round paid for and asked for",
      [&] { return Balance(Currencies::Tickets) < ticketsBefore; }, 20);
  const int64_t ticketsPaid = Balance(Currencies::Tickets);
  Game::ApplicationControllerLocator::Get()->GoToLobby();
  player.Wait(15);
  server.SetLatency(0);
  Settle();
  ASSERT_EQ(StoredBalance(Currencies::Tickets), ticketsPaid);

  // The next visit finds its match to be entered again, and the server refuses the entry.
  const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
  const auto bracket =
      flash->LoadTournamentRoomByGroupId(Game::Tournament::FlashTournamentGroupId());
  const auto record = flash->LoadUserTournamentDataByTournamentId(bracket->GetTournamentId());
  ASSERT_FALSE(record->MatchData().empty());
  record->MatchData().back()->SetIsPaid(false);
  server.FailNext<EnterFlashTournamentMessage>(Fault::Refuse);
  player.WaitForLobby();
  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitForTheWorldMap();
  player.OpenTheTournamentWorld();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.PlayTournament();
  player.StartRound({.cards = 1});
  player.WaitFor("message_dialog/Positive", 30);
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  Settle();
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsPaid);
  EXPECT_EQ(Balance(Currencies::Tickets), StoredBalance(Currencies::Tickets));
}

}  // namespace
}  // namespace Tarnix::Testing
