/*
 * Visits a flash room and then an ordinary one in a single session, checking the tournament state
 * each room reports against the super tournament manager.
 */
#include <gtest/gtest.h>

#include "features/tournaments/super/super_tournament_manager.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "tests/support/game/journey_test.h"

// What a room is told of the tournaments when the player enters it.
namespace Tarnix::Testing {
namespace {

using Game::Tournament::SuperTournamentManager;

class RoomBracketsJourney : public JourneyTest {
 protected:
  // Asks the locator anew on each call, so the same helper reads the flash room first and the
  // ordinary room after the move.
  static Ref<Game::Bingo::IBingoRoomStateDataSource> Room() {
    return As<Game::Bingo::IBingoRoomStateDataSource>(
        Game::ApplicationControllerLocator::Get()->GetBingoRoomController());
  }
};

TEST_F(RoomBracketsJourney, AFlashRoundKeepsOutOfTheSuperTournamentWhichAnOrdinaryRoomJoins) {
  // With an empty cost schedule the first match is free, so the hub offers Play.
  server.UnpublishedGameModel<UserFlashTournamentDataMessage>("flash_bracket.yaml").costSchedule =
      New<TournamentCostScheduleMessage>();
  SetStoredLevel(10);
  BootOnTheWorldMap();
  const auto super = SuperTournamentManager::Instance();
  // Without this, the -1 below could merely mean that the player isn't admitted at this level.
  ASSERT_TRUE(super->CanUserParticipate()) << "the super tournament runs at this level";

  player.OpenTheTournamentWorld();
  player.EnterTheFlashRoom("Flash Frenzy");
  player.PlayTournament();
  ASSERT_TRUE(Room());
  EXPECT_TRUE(Room()->GetTournamentId().IsFlashTournament());
  EXPECT_EQ(Room()->SuperTournamentBracketId(), -1);
  EXPECT_FALSE(Room()->IsUserInSuperTournamentBracket());

  Game::ApplicationControllerLocator::Get()->GoToLobby(1);
  player.WaitForLobby();
  player.EnterRoom("Moonlit Garden");
  EXPECT_FALSE(Room()->GetTournamentId().IsValid());
  // Expected values come from the manager, so the checks hold whichever bracket is open and
  // whether or not the player is participating yet.
  EXPECT_EQ(Room()->SuperTournamentBracketId(), super->BracketId());
  EXPECT_EQ(Room()->IsUserInSuperTournamentBracket(), super->IsUserParticipating());
}

}  // namespace
}  // namespace Tarnix::Testing
