#include <set>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/text_graphic.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/pathfinding/pathfinding_card_progress_view.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/navigation/application_controller_locator.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/pathfinding.gen.h"
#include "server/core.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Pathfinding::PathfindingRegistry;

class PathfindingJourney : public JourneyTest {
 protected:
  static constexpr char kIntroOk[] = "pathfinding_intro_dialog/Panel/Body/Ok";
  static constexpr char kPatterns[] = "bingo_info_and_bingo_left_canvas/PatternsButton/Patterns";

  void EnterTheMaze(int cards) {
    SetStoredLevel(3);
    Boot();
    player.EnterRoom("Lantern Maze");
    CloseTheIntro();
    player.StartRound({.cards = cards});
    player.WaitForTheRace();
  }

  /// The first visit opens with the maze's introduction, over the card picker.
  void CloseTheIntro() {
    player.WaitFor(kIntroOk);
    player.Tap(kIntroOk);
    player.WaitUntilGone("pathfinding_intro_dialog");
  }

  /// Nothing stands on the first card's bearer's tile in the place of its figure, and the bearer
  /// still walks as it is daubed.
  void ExpectAnEmptyTileAndAWalk() {
    const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
    const int start = character->CurrentTileIndex();
    const auto tile = player.Find(Format("Card (0)/Tiles/Tile{0}", start));
    ASSERT_TRUE(tile);
    player.Wait(1);
    for (const auto& child : tile->CopyOfChildren())
      EXPECT_FALSE(Core::PrefabLoader::IsStandIn(*child))
          << "what came for the figure stands there";
    player.WaitUntil(
        "the bearer to move",
        [&] {
          player.DaubWhatWasCalled();
          return character->CurrentTileIndex() != start;
        },
        200);
  }

  /// Where the card's bearer stands on screen: the tile under the middle of its figure, which
  /// stays a child of the tile it started on while it walks.
  int BearerTile(int card) {
    std::optional<Rect> figure;
    for (int tile = 0; tile < 25 && !figure; ++tile) {
      const auto found =
          Sight::Named(Format("Card ({0})/Tiles/Tile{1}/pathfinder_bearer/Figure", card, tile));
      if (!found.empty()) figure = Sight::OwnArea(*found.front());
    }
    if (!figure) return -1;
    for (int tile = 0; tile < 25; ++tile) {
      const auto found = Sight::Named(Format("Card ({0})/Tiles/Tile{1}", card, tile));
      if (found.empty()) continue;
      if (const auto area = Sight::OwnArea(*found.front());
          area && area->Contains(figure->Center()))
        return tile;
    }
    return -1;
  }
};

TEST_F(PathfindingJourney, TheBearerStandsOnItsTileInEachCardsVariation) {
  EnterTheMaze(4);
  player.Wait(1);
  player.Screenshot("pathfinding_round");
  const std::vector<int> starts{1, 9, 23, 15};
  for (int card = 0; card < 4; ++card) {
    EXPECT_EQ(PathfindingRegistry::GetCharacterTiles(card).at(0)->CurrentTileIndex(), starts[card]);
    EXPECT_TRUE(player.IsDaubed(card, starts[card])) << "its tile starts daubed";
  }
  EXPECT_EQ(BearerTile(0), 1);
  EXPECT_TRUE(player.Sees("bingo_info_and_bingo_left_canvas/Panel"));
  EXPECT_TRUE(player.SeesNo(kPatterns)) << "the maze has no win patterns to show";
}

// With a card to a page, the bearer that has walked still stands where it got to when the player
// turns to the other card and back.
TEST_F(PathfindingJourney, PagingAwayAndBackShowsTheBearerWhereItIs) {
  server.WithPlayer([](Server::Call& call) { call.Edit(Server::kUserInfo).cardsShownPerPage = 1; });
  EnterTheMaze(2);
  const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
  const int start = character->CurrentTileIndex();
  // Only the first card is in view: daub what was called on it.
  std::vector<std::optional<int>> numbers;
  for (int tile = 0; tile < 25; ++tile) {
    const std::string number = Format("Card (0)/Tiles/Tile{0}/Number", tile);
    numbers.push_back(player.Sees(number) ? ParseInt(player.Read(number)) : std::nullopt);
  }
  std::set<int> tapped;
  player.WaitUntil(
      "the bearer to walk",
      [&] {
        const std::vector<int> called = GamePlayer::CalledNumbers();
        for (int tile = 0; tile < 25 && character->CurrentTileIndex() == start; ++tile) {
          if (!numbers[tile] || std::ranges::find(called, *numbers[tile]) == called.end()) continue;
          if (!tapped.insert(tile).second || GamePlayer::RoomState() != "Base Layer.Race") continue;
          player.Tap(Format("Card (0)/Tiles/Tile{0}", tile));
        }
        return character->CurrentTileIndex() != start;
      },
      200);
  const int reached = character->CurrentTileIndex();
  player.WaitUntil("the bearer to stand on its new tile", [&] { return BearerTile(0) == reached; });

  // The card wheel's tabs, one for each card, in order.
  const auto tab = [&](int card) {
    return player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab").at(card);
  };
  player.Tap(tab(1));
  player.WaitUntil("the second card's page", [&] { return !player.Sees("Card (0)/Tiles"); });
  EXPECT_EQ(BearerTile(1), PathfindingRegistry::GetCharacterTiles(1).at(0)->CurrentTileIndex());
  player.Tap(tab(0));
  player.WaitFor("Card (0)/Tiles");
  player.Wait(0.5);
  EXPECT_EQ(BearerTile(0), character->CurrentTileIndex()) << "not back at its start " << start;
  player.Screenshot("pathfinding_paged_back");
}

// A player who may enter the maze hears of it once, goes there from the news and meets its
// introduction on the first visit only.
TEST_F(PathfindingJourney, ANewPlayerHearsOfTheMazeAndMeetsItsIntroduction) {
  offerRoomNews = true;
  SetStoredLevel(3);
  Boot();
  const std::string play = "pathfinding_room_notice_dialog/Panel/Body/Play";
  player.WaitFor(play);
  player.Wait(1);
  player.Screenshot("pathfinding_room_notice");
  EXPECT_TRUE(player.SeesText("A new way to play is open"));
  player.Tap(play);
  player.WaitForRoom();
  player.WaitFor(kIntroOk);
  player.Wait(1);
  player.Screenshot("pathfinding_intro");
  EXPECT_TRUE(player.SeesText("Lantern Maze"));
  EXPECT_TRUE(player.Sees("pathfinding_intro_dialog/Panel/Body/Picture"));
  // Its words end on a line of two or more, where "round!" stood alone under the rest.
  const TextLayout& body =
      player.Find("pathfinding_intro_dialog/Panel/Body/Text")->GetComponent<SdfText>()->GetLayout();
  EXPECT_GT(body.lineCount, 1);
  EXPECT_GE(WordsOnTheLastLine(body), 2);
  player.Tap(kIntroOk);
  player.WaitUntilGone("pathfinding_intro_dialog");

  // The room's info button shows it again whenever asked.
  player.Tap("game_hud_root_view/Top/Info");
  player.WaitFor(kIntroOk);
  player.Tap(kIntroOk);
  player.WaitUntilGone("pathfinding_intro_dialog");

  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  EXPECT_TRUE(player.SeesNo("pathfinding_room_notice_dialog")) << "the news comes once";
  player.EnterRoom("Lantern Maze");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("pathfinding_intro_dialog")) << "the introduction plays once";
  ExpectServerAgrees();
}

// Two fingers on the news's Play in one frame ask for one way into the maze.
TEST_F(PathfindingJourney, TwoFingersOnTheNewsPlayGoToTheMazeOnce) {
  struct Counting final : NullApplicationController {
    void GoToBingoRoom(int) override { ++rooms; }
    void GoToLobby(int, int) override { ++lobbies; }
    int rooms = 0;
    int lobbies = 0;
  };
  offerRoomNews = true;
  SetStoredLevel(3);
  Boot();
  const std::string play = "pathfinding_room_notice_dialog/Panel/Body/Play";
  player.WaitFor(play);
  player.Wait(1);
  const Ref<IApplicationController> real = ApplicationControllerLocator::Get();
  const auto counting = New<Counting>();
  ApplicationControllerLocator::Set(counting);
  player.ClickInOneFrame({play, play});
  ApplicationControllerLocator::Set(real);
  EXPECT_EQ(counting->rooms + counting->lobbies, 1);
  player.WaitUntilGone("pathfinding_room_notice_dialog");
}

// The round that takes the player to the maze's level tells of it once: the level-up offers the
// maze, and no news of it follows, then or at the next start.
TEST_F(PathfindingJourney, TheRoundThatOpensTheMazeTellsOfItOnceWithItsLevelUp) {
  offerRoomNews = true;
  SetStoredJustShortOfLevel(3);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRoundToEnd();
  bool news = false;
  bool levelUp = false;
  player.meanwhile = [&] { news = news || player.Sees("pathfinding_room_notice_dialog"); };
  player.WaitUntil(
      "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  player.WaitUntil("the level-up", [&] {
    news = news || player.Sees("pathfinding_room_notice_dialog");
    if (player.CanTap("Buttons/Skip")) player.Tap("Buttons/Skip");
    levelUp = player.Sees("level_up_dialog/Room/Name");
    return levelUp;
  });
  player.Wait(1);
  player.Screenshot("pathfinding_level_up");
  EXPECT_TRUE(player.SeesText("Lantern Maze"));
  player.Tap("level_up_dialog/Panel/Close");
  player.WaitUntilGone("level_up_dialog");
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.Wait(3);
  EXPECT_TRUE(!news && player.SeesNo("pathfinding_room_notice_dialog")) << "told twice";
  Restart();
  player.Wait(3);
  EXPECT_TRUE(player.SeesNo("pathfinding_room_notice_dialog")) << "told again at the next start";
}

TEST_F(PathfindingJourney, DaubsLeadTheBearersToTheirLampsAndTheLastEndsTheRound) {
  EnterTheMaze(1);
  const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
  int walked = 0;
  // Every cell it reaches is daubed, and each move brings it nearer the lamp on tile 21.
  int previous = character->CurrentTileIndex();
  const std::string lamp =
      "Card (0)/ProgressAnchor/pathfinding_card_progress_view/Items/"
      "pathfinder_lamp_progress/";
  player.WaitUntil("the tray under the letters", [&] { return player.Sees(lamp + "Unlit"); });
  EXPECT_TRUE(player.SeesNo(lamp + "Lit")) << "no bearer has arrived yet";
  player.WaitUntil("the lamp on its tile", [&] {
    return !player.FindAll("Card (0)/Tiles/Tile21/pathfinder_lamp").empty() &&
           !Sight::Named("pathfinder_bearer").empty();
  });
  player.WaitUntil(
      "the end of the race",
      [&] {
        if (GamePlayer::RoomState() != "Base Layer.Race") return true;
        player.DaubWhatWasCalled();
        const int now = character->CurrentTileIndex();
        if (now != previous) {
          EXPECT_TRUE(player.IsDaubed(0, now));
          EXPECT_LT(std::abs(now / 5 - 4) + std::abs(now % 5 - 1),
                    std::abs(previous / 5 - 4) + std::abs(previous % 5 - 1));
          previous = now;
          ++walked;
        }
        return false;
      },
      400);
  EXPECT_GT(walked, 0);
  EXPECT_EQ(character->CurrentTileIndex(), 21);
  EXPECT_TRUE(Pathfinding::PathfindingGameManager::AllCardsComplete());
  // The tray fills once the bearer is seen to reach its lamp.
  player.WaitUntil("the lamp in the tray is lit", [&] { return player.Sees(lamp + "Lit"); }, 300);
  EXPECT_TRUE(player.SeesNo(lamp + "Unlit"));
  // The lamp is full and the bearer may walk no further: both figures go from the card.
  player.WaitUntil("the figures to go", [&] {
    return player.FindAll("Card (0)/Tiles/Tile21/pathfinder_lamp").empty() &&
           Sight::Named("pathfinder_bearer").empty();
  });
  player.Screenshot("pathfinding_arrived");
  // The results give the arrival's place among the round's bingos.
  player.WaitUntil(
      "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.Wait(1);
  player.Screenshot("pathfinding_results");
  EXPECT_NE(player.Read("post_bingo_reward_dialog/Panel/Body/Results/BingoCalled/Figure"), "");
  player.CollectRewards();
  player.WaitFor("card_picker_dialog");
  // The round stops at the last arrival and again as its race is left; each stop works the result
  // out afresh, but the round is reported, and paid, once.
  Flush();
  EXPECT_EQ(Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()), 1);
  ExpectServerAgrees();

  // An ordinary room afterwards plays its round to its normal end.
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 2});
  player.WaitForTheRace();
  EXPECT_TRUE(player.Sees(kPatterns)) << "an ordinary room shows its win patterns";
  player.PlayItOut();
  player.CollectRewards();
  EXPECT_EQ(player.RoundsPlayed(), 2);
  EXPECT_TRUE(PathfindingRegistry::GetCharacterTiles(0).empty());
  ExpectServerAgrees();
}

// A daubed tile's path piece names its daubed neighbours, and changes as a neighbour is daubed.
TEST_F(PathfindingJourney, EachDaubedTileShowsThePathPieceOfItsDaubedNeighbours) {
  EnterTheMaze(1);
  const auto piece = [&](int tile) {
    // Tile i is column i / 5, row i % 5.
    std::string name = "tile_bg";
    const int column = tile / 5, row = tile % 5;
    const bool up = row > 0 && player.IsDaubed(0, tile - 1);
    const bool down = row < 4 && player.IsDaubed(0, tile + 1);
    const bool left = column > 0 && player.IsDaubed(0, tile - 5);
    const bool right = column < 4 && player.IsDaubed(0, tile + 5);
    if (!up && !down && !left && !right) name += "_solo";
    if (up) name += "_up";
    if (down) name += "_down";
    if (left) name += "_left";
    if (right) name += "_right";
    return name;
  };
  const auto shown = [&](int tile) -> std::string {
    const auto daub = player.Find(Format("Card (0)/Tiles/Tile{0}/Daub", tile));
    if (!daub) return "no daub";
    const auto renderer = daub->GetComponent<SpriteRenderer>();
    return renderer && renderer->GetSprite() ? renderer->GetSprite()->Name() : "no picture";
  };
  const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
  const int start = character->CurrentTileIndex();
  player.WaitUntil(
      "a daub beside another",
      [&] {
        player.DaubWhatWasCalled();
        return piece(start) != "tile_bg_solo" || character->CurrentTileIndex() != start;
      },
      300);
  player.Wait(1);
  int daubed = 0;
  for (int tile = 0; tile < 25; ++tile) {
    if (!player.IsDaubed(0, tile)) continue;
    ++daubed;
    EXPECT_EQ(shown(tile), piece(tile)) << "tile " << tile;
  }
  EXPECT_GT(daubed, 1);
}

// The tray is drawn again at each daub on its card; its background stays in view all the while,
// taken from what was loaded for it the first time.
TEST_F(PathfindingJourney, TheTraysBackgroundStaysInViewThroughTheDaubs) {
  EnterTheMaze(1);
  const std::string background =
      "Card (0)/ProgressAnchor/pathfinding_card_progress_view/Background";
  player.WaitFor(background);
  player.Wait(1);
  const Ref<SpriteRenderer> renderer = player.Find(background)->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(renderer->IsEnabled());
  int hidden = 0;
  int daubs = 0;
  player.WaitUntil(
      "a few daubs",
      [&] {
        if (!renderer->IsEnabled() || !renderer->GetSprite()) ++hidden;
        daubs += player.DaubWhatWasCalled();
        return daubs >= 4 || GamePlayer::RoomState() != "Base Layer.Race";
      },
      200);
  EXPECT_GT(daubs, 0);
  EXPECT_EQ(hidden, 0) << "frames in which the tray stood without its background";
}

// A lamp of the tray that can't be made is left out, not drawn bare under the card, and the bearer
// still walks as it is daubed.
TEST_F(PathfindingJourney, ALampThatCannotBeMadeIsLeftOutOfTheTray) {
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(
      bare, "pathfinder_lamp_progress",
      Pathfinding::PathfindingCardProgressItemViewController::kPrefabPoolConfig);
  EnterTheMaze(1);
  player.WaitFor("Card (0)/ProgressAnchor/pathfinding_card_progress_view/Background");
  player.Wait(1);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_TRUE(player.SeesNo("pathfinding_card_progress_view/Items/pathfinder_lamp_progress"));
  player.Screenshot("pathfinding_lamp_left_out");
  const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
  const int start = character->CurrentTileIndex();
  player.WaitUntil(
      "the bearer to move",
      [&] {
        player.DaubWhatWasCalled();
        return character->CurrentTileIndex() != start;
      },
      200);
}

// A bearer whose figure comes without its walker, or can't be made at all, leaves nothing standing
// on its first tile, where a figure that never moves would belie the walk: it walks unseen, as it
// does while its tile is off screen.
TEST_F(PathfindingJourney, ABearerWhoseFigureCantWalkLeavesNothingOnItsTileAndStillWalks) {
  const auto figure = SceneObject::Create("Bare");
  figure->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(figure, "pathfinder_bearer", 1, "");
  const Weak<SceneObject> bare = figure;
  ExpectLoggedError("\"pathfinder_bearer\" came without its walker");
  EnterTheMaze(1);
  ExpectAnEmptyTileAndAWalk();
  EXPECT_FALSE(bare) << "the bare figure was kept";
}

TEST_F(PathfindingJourney, ABearerWhoseFigureCantBeMadeLeavesNothingOnItsTileAndStillWalks) {
  auto& room = server.GameModel<PathfindingRoomListMessage>("PathfindingRoomList").values[0];
  room->pathfindingCards[0]->characterTiles[0]->pathfindingCardTileMessage->prefabName =
      "no_such_figure";
  EnterTheMaze(1);
  ExpectAnEmptyTileAndAWalk();
}

// A bearer without a figure is still seen to arrive: the tray's lamp lights and the round pays.
TEST_F(PathfindingJourney, ABearerWhoseFigureCantBeMadeStillWinsItsCard) {
  auto& room = server.GameModel<PathfindingRoomListMessage>("PathfindingRoomList").values[0];
  room->pathfindingCards[0]->characterTiles[0]->pathfindingCardTileMessage->prefabName =
      "no_such_figure";
  EnterTheMaze(1);
  const std::string lamp =
      "Card (0)/ProgressAnchor/pathfinding_card_progress_view/Items/"
      "pathfinder_lamp_progress/";
  player.PlayItOut(false);
  EXPECT_TRUE(Pathfinding::PathfindingGameManager::AllCardsComplete());
  player.WaitUntil("the lamp in the tray is lit", [&] { return player.Sees(lamp + "Lit"); }, 300);
  player.WaitUntil(
      "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
}

// The tray waits under its card for the next round's use, and must not keep this round's card.
TEST_F(PathfindingJourney, ATrayWaitingToBeUsedAgainHoldsNothingOfItsRound) {
  EnterTheMaze(1);
  player.WaitFor("Card (0)/ProgressAnchor/pathfinding_card_progress_view/Background");
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  const Weak<Bingo::IBingoCardController> card =
      room->BingoGame()->CardCollection()->GetCardForIndex(0);
  ASSERT_TRUE(card);
  player.PlayItOut(false);
  player.WaitUntil(
      "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.CollectRewards();
  player.WaitFor("card_picker_dialog");
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_FALSE(card) << "the tray of a finished round keeps its card";
}

// The bearer's figure goes with its card when the player leaves the maze while it walks, before
// its tile is dismissed: the bearer, which the room keeps for its next round, then holds a walker
// that has gone, and must still answer, and walk again at the next visit.
TEST_F(PathfindingJourney, LeavingTheMazeWhileABearerWalksLeavesItReadyForTheNextRound) {
  EnterTheMaze(1);
  const auto controller = PathfindingRegistry::GetCharacterTiles(0).at(0)->CharacterController();
  player.WaitUntil(
      "the bearer to walk",
      [&] {
        player.DaubWhatWasCalled();
        return controller->IsProcessingPath();
      },
      200);
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_FALSE(controller->IsProcessingPath()) << "nothing walks once the round has gone";

  player.EnterRoom("Lantern Maze");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  const auto character = PathfindingRegistry::GetCharacterTiles(0).at(0);
  ASSERT_EQ(character->CharacterController(), controller) << "the room keeps its bearers";
  const int start = character->CurrentTileIndex();
  player.WaitUntil(
      "the bearer to walk again",
      [&] {
        player.DaubWhatWasCalled();
        return character->CurrentTileIndex() != start;
      },
      200);
}

}  // namespace
}  // namespace Tarnix::Game
