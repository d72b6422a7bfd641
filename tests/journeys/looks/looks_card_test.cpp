#include "base/format.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "game/bingo/views/cards/slide_in_bingo_cards.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kCardLooks = 3;
constexpr int kRoomsOwnCard = 301;
constexpr int kMidnightCardLook = 302;

class LooksCardJourney : public JourneyTest {
 protected:
  /// The pictures on the faces of the cards in play.
  std::vector<Ref<Texture>> Faces() {
    std::vector<Ref<Texture>> faces;
    for (const Ref<SceneObject>& face : player.FindAll("multi_card_collection/Grid/Face")) {
      const auto renderer = face->GetComponent<MeshRenderer>();
      if (renderer) faces.push_back(renderer->GetMaterial()->MainTexture());
    }
    return faces;
  }

  /// The backs of the cards that slide in before the round, and the faces of the cards in play.
  std::vector<Ref<Texture>> PlayARound() {
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 2});
    std::vector<Ref<Texture>> backs;
    player.WaitUntil("the cards to slide in", [&] {
      for (const Ref<SceneObject>& back : player.FindAll("Back")) {
        const auto renderer = back->GetComponent<MeshRenderer>();
        if (renderer && back->Parent() &&
            back->Parent()->GetComponent<Bingo::SlideInBingoCardItemView>())
          backs.push_back(renderer->GetMaterial()->MainTexture());
      }
      return !backs.empty();
    });
    player.WaitForTheRace();
    player.Wait(0.5);
    auto faces = Faces();
    faces.insert(faces.end(), backs.begin(), backs.end());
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
    return faces;
  }
};

// Cards kept from a round in the midnight look show the room's own card again once the player
// goes back to it, rather than the midnight picture of the cards' last round.
TEST_F(LooksCardJourney, CardsKeptFromARoundOfAnotherLookShowTheRoomsOwnCard) {
  SetStoredLevel(3);
  server.EditStored<UserGameCustomizationListMessage>(
      "UserGameCustomizationList", [](UserGameCustomizationListMessage& owned) {
        owned.values.push_back(New<UserGameCustomizationMessage>(kMidnightCardLook, 5));
      });
  Boot();
  const auto manager = GameCustomizationManagerLocator::GetManager();
  ASSERT_TRUE(manager);
  const std::vector<Ref<Texture>> roomsOwn = PlayARound();
  ASSERT_GE(roomsOwn.size(), 3u);

  ASSERT_TRUE(manager->SelectGameCustomization(kMidnightCardLook, kCardLooks));
  const std::vector<Ref<Texture>> midnight = PlayARound();
  ASSERT_EQ(midnight.size(), roomsOwn.size());
  ASSERT_NE(midnight.front(), roomsOwn.front()) << "the midnight look has a picture of its own";

  ASSERT_TRUE(manager->SelectGameCustomization(kRoomsOwnCard, kCardLooks));
  const std::vector<Ref<Texture>> again = PlayARound();
  EXPECT_EQ(again, roomsOwn);
  EXPECT_NE(again, midnight) << "the midnight picture of the cards' last round";
}

// The looks' preview, kept between showings, shows the room's own card again once the player goes
// back to it, rather than the midnight card that it showed last.
TEST_F(LooksCardJourney, ThePreviewShowsTheRoomsOwnCardAfterTheMidnightOne) {
  constexpr char kPreview[] = "game_customization_preview_dialog";
  SetStoredLevel(4);
  server.EditStored<UserGameCustomizationListMessage>(
      "UserGameCustomizationList", [](UserGameCustomizationListMessage& owned) {
        owned.values.push_back(New<UserGameCustomizationMessage>(kMidnightCardLook, 5));
      });
  Boot();
  const auto manager = GameCustomizationManagerLocator::GetManager();
  ASSERT_TRUE(manager);
  player.Tap("lobby_hud_view/Top/Looks");
  player.WaitFor("game_customization_dialog");
  player.Wait(0.5);
  const auto preview = [&] {
    player.Tap("game_customization_dialog/Preview");
    player.WaitFor(kPreview);
    player.Wait(0.6);
    const Ref<Sprite> card =
        player.Find(Format("{0}/Card/Face", kPreview))->GetComponent<Image>()->GetSprite();
    player.PressBack();
    player.WaitUntilGone(kPreview);
    return card;
  };
  const Ref<Sprite> roomsOwn = preview();
  ASSERT_TRUE(manager->SelectGameCustomization(kMidnightCardLook, kCardLooks));
  const Ref<Sprite> midnight = preview();
  ASSERT_TRUE(midnight);
  ASSERT_NE(midnight, roomsOwn);
  ASSERT_TRUE(manager->SelectGameCustomization(kRoomsOwnCard, kCardLooks));
  EXPECT_EQ(preview(), roomsOwn) << "not the midnight card it showed last";
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
