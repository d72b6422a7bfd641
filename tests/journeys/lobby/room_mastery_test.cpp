#include "game_data/rooms/room_mastery.h"

#include <string_view>

#include "base/format.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "game_data/rooms/room_list.h"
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
  /// One card's round in the room, and home to the lobby: the round's own dialogs, as a level-up,
  /// come before the way home.
  void PlayARoundIn(std::string_view room) {
    player.EnterRoom(room);
    player.PlayARound({.cards = 1});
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
  }

  float CardsMasteryBar() {
    player.WaitFor(kBar);
    return player.Find(kBar)->GetComponent<Slider>()->Value();
  }

  /// The card's stars, on for each level reached, and which has the glow of the one being earned.
  std::string CardsStars() {
    std::string stars;
    for (int i = 0; i < 3; ++i) {
      const auto star = player.Find(Format("lobby_hud_view/Room/Mastery/Stars/Star{0}", i));
      stars += star->GetComponent<Toggle>()->IsOn() ? '*' : '.';
      if (player.Sees(Format("lobby_hud_view/Room/Mastery/Stars/Star{0}/Next", i))) stars += '+';
    }
    return stars;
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
  EXPECT_EQ(CardsStars(), "*.+.");
  player.Wait(0.5);
  player.Screenshot("room_mastery_card");
  EXPECT_EQ(Mastery()->GetMasteryLevel(2), 0) << "Sunny Harbour has no experience yet";
}

// Every room of the lobby shows stars and a bar under its card, and each has a chain of mastery
// for them to measure: a round in Lantern Festival fills its bar as one in Moonlit Garden does.
TEST_F(RoomMasteryJourney, EveryRoomsBarIsFilledByItsOwnExperience) {
  SetStoredLevel(2);
  Boot();
  for (const Ref<IRoom>& room : RoomList::Instance()->GetRoomsInWorld(1)) {
    EXPECT_GT(Mastery()->GetProgressNeededForNextMasteryLevel(room->RoomId()), 0)
        << room->DisplayName() << "'s stars have no chain: its bar would never move (its three "
        << "mastery quests, content/room_mastery/server/quests.yaml, name the room by its id "
        << room->RoomId() << ")";
  }
  PlayARoundIn("Lantern Festival");
  player.FindRoom("Lantern Festival");
  player.Wait(1);
  player.Screenshot("room_mastery_lantern_festival");
  EXPECT_GT(CardsMasteryBar(), 0.0f) << "the round's experience moved no bar";
}

TEST_F(RoomMasteryJourney, ARoundsExperienceInTheRoomRaisesItsLevel) {
  SetStoredMastery(480);
  Boot();
  ASSERT_EQ(Mastery()->GetMasteryLevel(kGarden), 2);
  EXPECT_NEAR(CardsMasteryBar(), 230.0f / 250.0f, 0.01f);
  EXPECT_EQ(CardsStars(), "**.+");

  // A round pays 20 experience a game and more for each daub: past 500.
  PlayARoundIn("Moonlit Garden");
  const int total = Mastery()->GetTotalProgress(kGarden);
  EXPECT_GE(total, 500);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 3);
  ExpectServerAgrees();
  EXPECT_EQ(StoredMastery(), total) << "the server counts the round's experience itself";

  EXPECT_EQ(CardsStars(), "***");
  player.Wait(0.5);
  player.Screenshot("room_mastery_card_level_3");

  Restart();
  player.WaitForLobby();
  EXPECT_EQ(Mastery()->GetTotalProgress(kGarden), total);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 3);
}

}  // namespace
}  // namespace Tarnix::Game::RoomMastery
