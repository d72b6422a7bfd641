#include <set>

#include "base/format.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "features/cosmetics/game_customization_manager.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kDaubLooks = 2;
constexpr int kHeartDaubLook = 202;
constexpr int kTilesOfACard = 25;

class LooksDaubJourney : public JourneyTest {
 protected:
  static std::string DaubPath(int tile) { return Format("Card (0)/Tiles/Tile{0}/Daub", tile); }

  /// The name of the picture on that tile's daub of the first card.
  std::string DaubPicture(int tile) {
    const Ref<SceneObject> daub = player.Find(DaubPath(tile));
    const auto renderer = daub ? daub->GetComponent<SpriteRenderer>() : nullptr;
    return renderer && renderer->GetSprite() ? renderer->GetSprite()->Name() : std::string();
  }

  /// Daubs what is called on one card until `done` holds.
  void DaubUntil(const char* what, const std::function<bool()>& done) {
    player.WaitUntil(
        what,
        [&] {
          player.DaubWhatWasCalled();
          return done();
        },
        120);
    player.Wait(0.5);
  }

  void LeaveTheRound() {
    player.Tap("game_hud_root_view/Top/Home");
    player.WaitUntil("the lobby or the question", [&] {
      return player.IsInLobby() || player.Sees("message_two_actions_dialog");
    });
    if (player.Sees("message_two_actions_dialog")) {
      player.Wait(0.6);
      player.Tap("message_two_actions_dialog/Panel/Body/Buttons/Positive");
    }
    player.WaitForLobby();
    player.Wait(1);
  }
};

// A room whose own daub names a look that the list doesn't have daubs with the tile's own stamp,
// where the player's last round, in another room, daubed the same tiles with hearts. The null
// look names no picture, so a tile that outlived its round would keep its hearts.
TEST_F(LooksDaubJourney, ARoomWhoseLookIsNotListedDaubsWithTheTilesOwnStampAfterARoundOfHearts) {
  SetStoredLevel(3);
  server.EditStored<UserGameCustomizationListMessage>(
      "UserGameCustomizationList", [](UserGameCustomizationListMessage& owned) {
        owned.values.push_back(New<UserGameCustomizationMessage>(kHeartDaubLook, 5));
      });
  // Sunny Harbour's daub is a look that the server no longer lists.
  server.GameModel<RoomListMessage>("RoomList").values[1]->gameCustomizationOverrides =
      New<IntToIntDictionaryMessage>(OrderedMap<int, int>{{kDaubLooks, 299}});
  Boot();
  const auto manager = GameCustomizationManagerLocator::GetManager();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->SelectGameCustomization(kHeartDaubLook, kDaubLooks));

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  std::set<int> hearts;
  DaubUntil("six daubs", [&] {
    for (int tile = 0; tile < kTilesOfACard; ++tile) {
      if (player.IsDaubed(0, tile)) hearts.insert(tile);
    }
    return hearts.size() >= 6;
  });
  for (const int tile : hearts) ASSERT_EQ(DaubPicture(tile), "daub_heart") << "tile " << tile;
  LeaveTheRound();

  player.EnterRoom("Sunny Harbour");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  int again = -1;
  DaubUntil("a daub on a tile that had a heart", [&] {
    for (const int tile : hearts) {
      if (player.IsDaubed(0, tile)) again = tile;
    }
    return again >= 0;
  });
  player.Screenshot("looks_daub_of_no_look");
  EXPECT_EQ(DaubPicture(again), "bingo_daub") << "tile " << again << ", not the last round's heart";
  for (int tile = 0; tile < kTilesOfACard; ++tile) {
    if (player.IsDaubed(0, tile)) EXPECT_EQ(DaubPicture(tile), "bingo_daub") << "tile " << tile;
  }
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
