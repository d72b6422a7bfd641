#include <algorithm>
#include <cstdlib>
#include <set>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/views/hud/tutorial_win_patterns.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "server/core.h"
#include "server/features/player.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// A round as the player sees it: the cards, the balls and the HUD, played by taps.
class RoundViewsJourney : public JourneyTest {
 protected:
  RoundViewsJourney() : JourneyTest(DrawnJourneyOptions()) {}
  explicit RoundViewsJourney(EngineOptions options) : JourneyTest(std::move(options)) {}

  /// Into the first room with that many cards, on to the first called ball.
  void PlayWithCards(int cards) {
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = cards});
    player.WaitFor("Card (0)", 30);
    player.Wait(2);
    player.Screenshot("journey_round_dealt");
    player.WaitUntil("a ball is called", [] { return !GamePlayer::CalledNumbers().empty(); }, 30);
  }

  /// The most cards that a room deals, more than a page shows, at the level that opens them and
  /// past the collection levels' introduction that level brings: on to the tabs of all six.
  std::vector<Ref<SceneObject>> PlayTheMostCards() {
    SetStoredLevel(5);
    server.WithPlayer([](Server::Call& call) {
      Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
    });
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 6});
    player.WaitFor("Card (0)", 30);
    player.Wait(2);
    return player.FindAll("Rail/Tabs/wheel_tab");
  }
};

TEST_F(RoundViewsJourney, ATappedNumberDaubsAndAFalseClaimLocksTheCard) {
  PlayWithCards(4);
  player.Wait(3);
  player.Screenshot("journey_round");
  EXPECT_TRUE(player.Sees("game_hud_root_view/Top/Home"));
  EXPECT_TRUE(player.Sees("bingo_info_and_bingo_left_canvas"));

  player.Tap(player.ButtonNearestTo("BINGO!", "Card (0)/Tiles/Tile14"));
  player.WaitFor("Card (0)/Overlays/gamecard_locked/Content");
  player.Wait(0.5);
  player.Screenshot("journey_round_locked");
}

// A room that names a frame for its bingo buttons puts it round every button of its cards.
TEST_F(RoundViewsJourney, ARoomsFrameStandsRoundItsBingoButtons) {
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values)
    room->bingoButtonFrameImage = "button_violet";
  PlayWithCards(2);
  const auto frames = player.FindAll("bingo_button_view/Frame");
  ASSERT_EQ(frames.size(), 2u);
  for (const Ref<SceneObject>& frame : frames) {
    EXPECT_TRUE(frame->IsActiveInHierarchy());
    EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*frame->GetComponent<Image>(),
                                                              "button_violet"));
  }
  player.Screenshot("journey_round_framed_buttons");
}

TEST_F(RoundViewsJourney, TheRoomShowsItsWinningPatternsOnAsking) {
  PlayWithCards(4);
  player.Tap("bingo_info_and_bingo_left_canvas/PatternsButton/Patterns");
  player.WaitFor("bingo_win_patterns_small_view/Panel/Grids/Grid0");
  player.Wait(1);
  player.Screenshot("journey_round_patterns");
  player.Tap("bingo_win_patterns_small_view/Panel/Close");
  player.WaitFor("bingo_info_and_bingo_left_canvas/Panel");
}

// The patterns panel beside the card picker is as tall as the grids it shows: Sunny Harbour's one
// pattern gets one grid and a short panel, Moonlit Garden's groups (rows, columns and diagonals)
// three grids.
TEST_F(RoundViewsJourney, ThePatternsPanelIsAsTallAsItsGrids) {
  Boot();
  // In grids' heights, on whatever screen.
  const auto panelHeight = [this](std::string_view room) {
    player.EnterRoom(room);
    player.WaitFor("card_picker_dialog");
    player.WaitFor("bingo_win_patterns_small_view/Panel/Grids/Grid0");
    player.Wait(1);
    player.Screenshot(Format("journey_round_patterns_{0}", room.substr(0, room.find(' '))));
    // Beside the picker there is nothing for it to close to.
    EXPECT_TRUE(player.SeesNo("bingo_win_patterns_small_view/Panel/Close")) << room;
    const auto panel = Sight::Named("bingo_win_patterns_small_view/Panel");
    const auto grid = Sight::Named("bingo_win_patterns_small_view/Panel/Grids/Grid0");
    const auto panelArea = panel.empty() ? std::nullopt : Sight::OwnArea(*panel.front());
    const auto gridArea = grid.empty() ? std::nullopt : Sight::OwnArea(*grid.front());
    player.Tap("game_hud_root_view/Top/Home");
    player.WaitForLobby();
    return panelArea && gridArea ? panelArea->height / gridArea->height : 0.0f;
  };
  const float one = panelHeight("Sunny Harbour");
  const float three = panelHeight("Moonlit Garden");
  // A grid is 128 high, 8 apart, under a heading that takes 64 with the margins.
  EXPECT_NEAR(one, (64 + 128) / 128.0f, 0.03f);
  EXPECT_NEAR(three, (64 + 128 + 8 + 128 + 8 + 128) / 128.0f, 0.03f);
}

// The right column holds one of the room's figures, the called numbers and the patterns at a time:
// either of the others takes the figures' place until it is closed, and they come back.
TEST_F(RoundViewsJourney, TheCalledNumbersTakeTheFiguresPlaceUntilClosed) {
  PlayWithCards(4);
  player.Tap("game_hud_root_view/Left/Table");
  player.WaitFor("bingo_ball_called_out_number_dialog/Panel/Table");
  player.Wait(1);
  player.Screenshot("journey_round_called");
  EXPECT_TRUE(player.SeesNo("bingo_info_and_bingo_left_canvas/Panel/BingosLeft/Count"));
  player.Tap("bingo_ball_called_out_number_dialog/Panel/Close");
  player.WaitFor("bingo_info_and_bingo_left_canvas/Panel/BingosLeft/Count");
  player.WaitUntilGone("bingo_ball_called_out_number_dialog/Panel/Table");
}

TEST_F(RoundViewsJourney, OneCardFillsThePageWithItsButtonBelow) {
  PlayWithCards(1);
  player.Wait(1);
  player.Screenshot("journey_round_one_card");
  EXPECT_TRUE(player.SeesNo("Card (1)"));
  EXPECT_TRUE(player.CanTap("bingo_button_single_view/Normal"));
  // Clear of the screen's foot (the y axis points up).
  const auto button = Sight::Named("bingo_button_single_view/Normal");
  ASSERT_FALSE(button.empty());
  const auto area = Sight::OwnArea(*button.front());
  ASSERT_TRUE(area);
  EXPECT_GE(area->y, 8.0f);
}

// The patterns' tutorial dialog that comes without its patterns has no Continue: it goes at once,
// and the step that waits on it hears that it went.
TEST_F(RoundViewsJourney, TheWinningPatternsTutorialWithoutItsViewGoesAndIsHeard) {
  PlayWithCards(1);
  ExpectLoggedError("came without what it shows");
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  bare->AddComponent<UI::Dialog>();
  Core::PrefabLoader::DestroyObject(bare, Bingo::TutorialWinPatternsViewController::kPrefabName, 1,
                                    "");
  int dismissed = 0;
  const auto tutorial = New<Bingo::TutorialWinPatternsViewController>(
      Closure([&dismissed] { ++dismissed; }), nullptr);
  Bingo::TutorialWinPatternsViewController::Present(tutorial, UI::ViewPresentation::Immediate);
  player.Wait(1);
  EXPECT_EQ(dismissed, 1);
}

// The room waits in its introduction while its patterns' tutorial plays, and goes on to the card
// picker however that ends: gone on from, skipped (as the debug menu does), or ended within the
// very call that started it (a tutorial of no steps).
class PatternsTutorialJourney : public JourneyTest {
 protected:
  void EnterWithThePatternsTutorial(bool withItsDialog) {
    server.GameModel<AppConstantsMessage>("AppConstants").bingoHintsTutorialId = 61;
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = 61;
    if (withItsDialog) {
      // As a dialog's action is published: it takes its dialog away when its step ends early.
      const auto dialog = Tutorials::Testing::ActionMessage(1, "ShowWinPatternsView");
      dialog->revertsOnEnded = true;
      tutorial->steps = {Tutorials::Testing::StepMessage(1, 1, {dialog})};
    }
    server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
    Boot();
    player.EnterRoom("Moonlit Garden");
    if (!withItsDialog) return;
    player.WaitFor(kContinue);
    player.Wait(2);
    player.Screenshot("patterns_tutorial_in_room");
    EXPECT_EQ(player.RoomState(), "Base Layer.WinPatternIntro");
  }

  void ExpectTheCardPicker() {
    player.WaitUntil(
        "the card picker", [] { return GamePlayer::RoomState() == "Base Layer.CardSelection"; },
        10);
    player.WaitUntilGone("winning_patterns_dialog", 3);
  }

  static constexpr char kContinue[] = "winning_patterns_dialog/Panel/Body/Continue";
};

TEST_F(PatternsTutorialJourney, GoneOnFromItLetsTheRoomGoOn) {
  EnterWithThePatternsTutorial(true);
  // Before any round is dealt, it shows the room's own groups: rows, columns and diagonals.
  EXPECT_EQ(player.FindAll("bingo_win_patterns_big_horizontal_view/Grids/Grid2").size(), 1u);
  player.Tap(kContinue);
  ExpectTheCardPicker();
}

TEST_F(PatternsTutorialJourney, SkippedItLetsTheRoomGoOn) {
  EnterWithThePatternsTutorial(true);
  Tutorials::TutorialManager::Instance()->SkipCurrentTutorial();
  ExpectTheCardPicker();
}

TEST_F(PatternsTutorialJourney, EndedAsItStartedItLetsTheRoomGoOn) {
  EnterWithThePatternsTutorial(false);
  ExpectTheCardPicker();
}

TEST_F(RoundViewsJourney, TheWinningPatternsTutorialShowsTheRoomsGroupsLarge) {
  PlayWithCards(1);
  // As the tutorial's step would show it.
  int shown = 0;
  int dismissed = 0;
  const auto tutorial = New<Bingo::TutorialWinPatternsViewController>(
      Closure([&dismissed] { ++dismissed; }), Closure([&shown] { ++shown; }));
  Bingo::TutorialWinPatternsViewController::Present(tutorial, UI::ViewPresentation::Immediate);
  player.WaitFor("winning_patterns_dialog/Panel/Body/Continue");
  player.Wait(1);
  player.Screenshot("journey_round_patterns_tutorial");
  EXPECT_EQ(shown, 1);
  // Moonlit Garden's three groups: rows, columns and diagonals.
  EXPECT_EQ(player.FindAll("bingo_win_patterns_big_horizontal_view/Grids/Grid2").size(), 1u);
  player.Tap("winning_patterns_dialog/Panel/Body/Continue");
  player.WaitUntilGone("winning_patterns_dialog");
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(player.SeesNo("bingo_win_patterns_big_horizontal_view"));
}

/// The same round on other screens: the card area keeps at least 60% of the screen.
class RoundScreensJourney : public RoundViewsJourney,
                            public ::testing::WithParamInterface<Vector2Int> {
 protected:
  RoundScreensJourney() : RoundViewsJourney(DrawnJourneyOptions(GetParam())) {}
};

TEST_P(RoundScreensJourney, TheCardsTakeMostOfTheScreen) {
  PlayWithCards(4);
  player.Wait(2);
  player.Screenshot(Format("journey_round_{0}x{1}", GetParam().x, GetParam().y));
  const auto area = Sight::Named("game_hud_root_view/Cards");
  ASSERT_FALSE(area.empty());
  const auto rect = Sight::OwnArea(*area.front());
  ASSERT_TRUE(rect);
  const float share = rect->width * rect->height / (GetParam().x * GetParam().y);
  EXPECT_GE(share, 0.6f);
  // The classic look shows no letter, and each ball keeps its big number.
  for (const auto& number : Sight::Named("NumberUnderLetter"))
    EXPECT_FALSE(number->IsActiveInHierarchy()) << "a classic ball's number moved";

  // The lower row's buttons hang under their cards, clear of the screen's foot (the y axis points
  // up), and every button takes a finger.
  const auto buttons = Sight::Named("bingo_button_view/Normal");
  ASSERT_EQ(buttons.size(), 4u);
  for (const auto& button : buttons) {
    const auto area = Sight::OwnArea(*button);
    ASSERT_TRUE(area);
    EXPECT_GE(area->y, 8.0f);
    EXPECT_LE(area->YMax(), GetParam().y - 8.0f);
    EXPECT_GE(area->height, 48.0f) << "a finger high";
  }
  // The developers' frame-rate strip, which this build shows, lies over none of them.
  const auto strip = player.Find("PerformanceOverlay/Figures");
  ASSERT_TRUE(strip);
  const auto figures = Sight::OwnArea(*strip);
  ASSERT_TRUE(figures);
  for (const auto& button : Sight::Named("bingo_button_view"))
    EXPECT_FALSE(figures->Overlaps(*Sight::OwnArea(*button))) << "the strip over a card's button";
}

// At the meter's top the arrow that asks for a use points at the fire button from under the
// cards, whole on the screen: on a narrow screen the cards come close to the meter, where the
// arrow lay over the last card's last square.
TEST_P(RoundScreensJourney, TheMetersArrowLiesOverNoCard) {
  PlayWithCards(4);
  player.WaitForTheRace();
  player.WaitUntil(
      "a meter at its top",
      [&] {
        player.DaubWhatWasCalled();
        return player.CanTap("bingo_boost_meter_view/Panel/Fire/Level3");
      },
      240);
  player.Wait(0.5);
  player.Screenshot(Format("journey_round_meter_arrow_{0}x{1}", GetParam().x, GetParam().y));
  const auto arrows = Sight::Named("bouncing_arrow/Arrow");
  ASSERT_EQ(arrows.size(), 1u);
  const auto arrow = Sight::OwnArea(*arrows.front());
  ASSERT_TRUE(arrow);
  EXPECT_GE(arrow->y, 0.0f);
  EXPECT_LE(arrow->YMax(), GetParam().y);
  for (int card = 0; card < 4; ++card) {
    for (int tile = 0; tile < 25; ++tile) {
      const auto found = Sight::Named(Format("Card ({0})/Tiles/Tile{1}", card, tile));
      ASSERT_FALSE(found.empty()) << card << " " << tile;
      const auto area = Sight::OwnArea(*found.front());
      ASSERT_TRUE(area) << card << " " << tile;
      EXPECT_FALSE(arrow->Overlaps(*area)) << "the arrow over card " << card << "'s tile " << tile;
    }
  }
  const auto fire = Sight::Named("bingo_boost_meter_view/Panel/Fire/Level3");
  ASSERT_FALSE(fire.empty());
  const auto button = Sight::OwnArea(*fire.front());
  ASSERT_TRUE(button);
  EXPECT_LE(arrow->XMax(), button->x) << "it points at the button from its left";
  EXPECT_GT(arrow->YMax(), button->y) << "beside the button";
  EXPECT_LT(arrow->y, button->YMax()) << "beside the button";
}

// With two cards to a page, four cards make two pages and the tabs of the pages stand at the
// cards' left: beside the first card's B column, never over it.
TEST_P(RoundScreensJourney, ThePagesTabsLeaveTheFirstColumnInSight) {
  server.WithPlayer([](Server::Call& call) { call.Edit(Server::kUserInfo).cardsShownPerPage = 2; });
  PlayWithCards(4);
  player.Wait(1);
  player.Screenshot(Format("journey_round_pages_{0}x{1}", GetParam().x, GetParam().y));
  const auto rail = Sight::Named("wheel_container_paged_cards/Rail");
  ASSERT_FALSE(rail.empty());
  const auto tabs = Sight::OwnArea(*rail.front());
  ASSERT_TRUE(tabs);
  EXPECT_GE(tabs->x, 0.f);
  for (int tile = 0; tile < 5; ++tile) {
    const auto found = Sight::Named(Format("Card (0)/Tiles/Tile{0}", tile));
    ASSERT_FALSE(found.empty()) << tile;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << tile;
    EXPECT_FALSE(area->Overlaps(*tabs)) << "the tabs cover tile " << tile;
  }
}

// With one card to a page, each card's tab stands whole in the strip at the cards' left, apart
// from the others and from the card, whose B column stays in sight.
TEST_P(RoundScreensJourney, OneCardToAPageKeepsItsTabsApartAndTheCardInSight) {
  server.WithPlayer([](Server::Call& call) { call.Edit(Server::kUserInfo).cardsShownPerPage = 1; });
  PlayWithCards(4);
  player.Wait(1);
  player.Screenshot(Format("journey_round_one_card_pages_{0}x{1}", GetParam().x, GetParam().y));
  const auto rail = Sight::Named("wheel_container_single_card/Rail");
  ASSERT_FALSE(rail.empty());
  const auto strip = Sight::OwnArea(*rail.front());
  ASSERT_TRUE(strip);
  EXPECT_GE(strip->x, 0.f);
  std::vector<Rect> areas;
  for (const auto& tab : player.Find("wheel_container_single_card/Rail/Tabs")->CopyOfChildren()) {
    if (!tab->IsActiveInHierarchy()) continue;
    const auto area = Sight::OwnArea(*tab);
    ASSERT_TRUE(area);
    EXPECT_GE(area->x, strip->x - 0.5f);
    EXPECT_LE(area->XMax(), strip->XMax() + 0.5f);
    EXPECT_GE(area->y, strip->y - 0.5f);
    EXPECT_LE(area->YMax(), strip->YMax() + 0.5f);
    for (const Rect& other : areas) EXPECT_FALSE(area->Overlaps(other)) << "two tabs overlap";
    areas.push_back(*area);
  }
  EXPECT_EQ(areas.size(), 4u);
  for (int tile = 0; tile < 5; ++tile) {
    const auto found = Sight::Named(Format("Card (0)/Tiles/Tile{0}", tile));
    ASSERT_FALSE(found.empty()) << tile;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << tile;
    EXPECT_FALSE(area->Overlaps(*strip)) << "the strip covers tile " << tile;
  }
}

// A drag up the pager or along the cards' tabs that begins on a question over the round is the
// question's: the wheel, which hears touches anywhere in its strip, stays on its page.
TEST_F(RoundViewsJourney, ADragAcrossADialogOverTheRoundLeavesTheCardsOnTheirPage) {
  const auto tabs = PlayTheMostCards();
  ASSERT_EQ(tabs.size(), 6u);
  const auto firstTab = Sight::OwnArea(*tabs.front());
  const auto lastTab = Sight::OwnArea(*tabs.back());
  ASSERT_TRUE(firstTab && lastTab);
  const Vector2 first = firstTab->Center();
  const Vector2 last = lastTab->Center();
  ASSERT_TRUE(player.Sees("Card (0)"));
  const Vector2 pager = player.PositionOf("Rail/Pager");
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor("message_two_actions_dialog/Panel/Body/Buttons");
  player.Wait(0.6);
  player.Screenshot("journey_round_drag_under_a_question");
  // Up the pager, which turns the page, then along the tabs, which brings up each card that the
  // finger passes.
  player.DragAt(pager - Vector2(0, 30), pager + Vector2(0, 60));
  player.Wait(0.5);
  player.DragAt(first, last, 0.5);
  player.Tap("message_two_actions_dialog/Panel/Body/Buttons/Negative");  // Stay
  player.WaitUntilGone("message_two_actions_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("Card (0)")) << "the drags under the question turned the page";
  EXPECT_FALSE(player.Sees("Card (5)"));
}

// A round of more cards than a page shows, left in mid-race: the wheel's watch over the
// presentation stack goes with it, so that the lobby's own dialogs are not held behind it.
TEST_F(RoundViewsJourney, ARoundLeftInTheRaceTakesTheWheelsWatchOffTheStack) {
  const auto tabs = PlayTheMostCards();
  ASSERT_EQ(tabs.size(), 6u);
  const auto presenting = UI::ViewPresentationManager::Instance();
  ASSERT_NE(presenting->ToString().find("ExclusiveAfter"), std::string::npos)
      << presenting->ToString();
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_EQ(presenting->ToString().find("ExclusiveAfter"), std::string::npos)
      << presenting->ToString();
  EXPECT_FALSE(presenting->IsPresenting()) << presenting->ToString();
}

// The most cards that a room deals, more than a page shows: the player turns to each page by its
// cards' tabs and daubs every card by hand, the tabs of the cards out of sight standing clear of
// the cards in sight.
TEST_P(RoundScreensJourney, TheMostCardsArePlayedByHandPageByPage) {
  const auto tabs = PlayTheMostCards();
  ASSERT_EQ(tabs.size(), 6u) << "a tab for each card";
  std::set<int> daubed;
  player.WaitUntil(
      "a daub by hand on each card",
      [&] {
        for (int card = 0; card < 6 && GamePlayer::RoomState() == "Base Layer.Race"; ++card) {
          if (daubed.contains(card)) continue;
          const std::string name = Format("Card ({0})", card);
          if (player.SeesNo(name)) {
            player.Tap(tabs[card]);
            player.WaitFor(name, 3);
          }
          const auto called = GamePlayer::CalledNumbers();
          for (int tile = 0; tile < 25; ++tile) {
            const std::string path = Format("{0}/Tiles/Tile{1}", name, tile);
            if (!player.Sees(path + "/Number")) continue;  // the free centre
            const std::string number = player.Read(path + "/Number");
            if (!std::ranges::count(called, std::atoi(number.c_str()))) continue;
            if (player.Sees(path + "/Daub")) continue;
            player.Tap(path);
            player.WaitFor(path + "/Daub", 2);
            daubed.insert(card);
            break;
          }
        }
        return daubed.size() == 6;
      },
      120);
  player.Screenshot(Format("journey_round_six_cards_{0}x{1}", GetParam().x, GetParam().y));
}

// A look with letters writes each ball's number clear of its letter, on the called ball and the
// row's small ones; the classic look, which shows no letter, keeps its big number.
TEST_P(RoundScreensJourney, ABallsLetterLiesOverNoneOfItsNumber) {
  static constexpr int kStarlightBalls = 102;
  constexpr int kBallLooks = 1;
  server.EditStored<UserGameCustomizationListMessage>(
      "UserGameCustomizationList", [](UserGameCustomizationListMessage& owned) {
        owned.values.push_back(New<UserGameCustomizationMessage>(kStarlightBalls, 5));
      });
  Boot();
  const auto manager = GameCustomization::GameCustomizationManagerLocator::GetManager();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->SelectGameCustomization(kStarlightBalls, kBallLooks));
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitFor("Card (0)", 30);
  player.WaitUntil(
      "three balls called", [] { return GamePlayer::CalledNumbers().size() >= 3; }, 60);
  player.Wait(2);
  player.Screenshot(Format("journey_round_starlight_{0}x{1}", GetParam().x, GetParam().y));
  int seen = 0;
  for (const auto& letter : Sight::Named("Letter")) {
    if (!letter->IsActiveInHierarchy()) continue;
    const auto number = letter->Parent()->FindChild("NumberUnderLetter");
    ASSERT_TRUE(number && number->IsActiveInHierarchy());
    const auto letterArea = Sight::OwnArea(*letter);
    const auto numberArea = Sight::OwnArea(*number);
    ASSERT_TRUE(letterArea && numberArea);
    EXPECT_FALSE(letterArea->Overlaps(*numberArea)) << number->Name();
    ++seen;
  }
  EXPECT_GE(seen, 3) << "the called ball and the row's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
