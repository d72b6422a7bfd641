#include "game/data/rooms/room_mastery.h"

#include "engine/ui/controls/slider.h"
#include "protocol/messages/bingo/lobby/room_mastery.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::RoomMastery {
namespace {

using namespace Testing;

constexpr int kGarden = 1;  // its mastery chain asks 100, 250 and 500 experience

/// The sample quests' mastery chain of Moonlit Garden, read by the running game.
class RoomMasteryJourney : public JourneyTest {
 protected:
  void SetStoredMastery(int total) {
    server.EditStored<UserRoomMasteryListMessage>("UserRoomMastery", [&](auto& list) {
      auto entry = New<UserRoomMasteryMessage>();
      entry->roomId = kGarden;
      entry->mastery = total;
      list.values = {entry};
    });
  }

  int StoredMastery() {
    const auto stored = server.Stored<UserRoomMasteryListMessage>("UserRoomMastery");
    for (const auto& entry : stored->values)
      if (entry && entry->roomId == kGarden) return entry->mastery;
    return 0;
  }

  /// How far the lobby's card shows the room from its mastery level to the next.
  float CardsMasteryBar() {
    player.WaitFor(kBar);
    return player.Find(kBar)->GetComponent<Slider>()->Value();
  }

  static Ref<IRoomMasteryManager> Mastery() {
    return RoomMasteryManagerFactory::GetRoomMasteryManager();
  }

  static constexpr char kBar[] = "lobby_hud_view/Room/Mastery/Bar";
};

TEST_F(RoomMasteryJourney, TheChainsTargetsAreTheRoomsLevels) {
  SetStoredMastery(120);
  Boot();
  EXPECT_EQ(Mastery()->GetTotalProgress(kGarden), 120);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 1);
  EXPECT_EQ(Mastery()->GetProgressInCurrentMasteryLevel(kGarden), 20);
  EXPECT_EQ(Mastery()->GetProgressNeededForNextMasteryLevel(kGarden), 150);
  EXPECT_NEAR(CardsMasteryBar(), 20.0f / 150.0f, 0.01f);
  player.Wait(0.5);
  player.Screenshot("room_mastery_card");
  EXPECT_EQ(Mastery()->GetMasteryLevel(2), 0) << "Sunny Harbour has no experience yet";
}

TEST_F(RoomMasteryJourney, ARoundsExperienceInTheRoomRaisesItsLevel) {
  SetStoredMastery(480);
  Boot();
  ASSERT_EQ(Mastery()->GetMasteryLevel(kGarden), 2);
  EXPECT_NEAR(CardsMasteryBar(), 230.0f / 250.0f, 0.01f);

  // A round pays 20 experience a game and more for each daub: past 500.
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  // The round's own dialogs, as a level-up, come before the way home.
  player.WaitUntil(
      "the way home",
      [&] {
        for (const char* close : {"level_up_dialog/Close", "super_tournament_hub_dialog/Close",
                                  "flash_tournament_hub_dialog/Close"})
          if (player.CanTap(close)) player.Tap(close);
        return player.CanTap("game_hud_root_view/Top/Home");
      },
      30);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  const int total = Mastery()->GetTotalProgress(kGarden);
  EXPECT_GE(total, 500);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 3);
  ExpectServerAgrees();
  EXPECT_EQ(StoredMastery(), total) << "the server counts the round's experience itself";

  Restart();
  player.WaitForLobby();
  EXPECT_EQ(Mastery()->GetTotalProgress(kGarden), total);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 3);
}

}  // namespace
}  // namespace Tarnix::Game::RoomMastery
