#include <tuple>

#include "assets/pools/object_pool.h"
#include "base/errors.h"
#include "base/format.h"
#include "client/context/login_controller.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "features/tournaments/tournament_world_map_timer.h"
#include "game/bingo/hud/game_background.h"
#include "game/shell/hud/world_map_view.h"
#include "game/shell/lobby/lobby_hud.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "game/shell/navigation/application_controller.h"
#include "game/shell/world_map/world_map_controller.h"
#include "game_data/app_constants.h"
#include "game_data/events/schedule_events.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/views/root_view.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kMap[] = "lobby_hud_view/WorldMap";

/// A journey whose player may reach the second world, which opens at level 10.
class MapJourney : public JourneyTest {
 protected:
  using JourneyTest::JourneyTest;

  /// Starts a player of level 10, who starts on the world map, and waits until it has settled.
  void StartOnTheMapAtLevelTen() {
    SetStoredLevel(10);
    Launch();
    player.WaitForTheWorldMap();
    Settle();
    player.Wait(1);
    if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  }
};

/// With the second world at level 10, a player below it starts in the lobby and one at it on the
/// world map, whose cards lead to their worlds or say at which level they open.
class WorldMapJourney : public MapJourney {
 protected:
  WorldMapJourney() : MapJourney(DrawnJourneyOptions()) {}

  /// On the map at level ten, into the first room of the first world and back to the map, whose
  /// showing may still be loading; answers the room.
  int StartOnTheMapThenLeaveItForARoomAndComeBack() {
    StartOnTheMapAtLevelTen();
    const auto application = ApplicationController::Instance();
    const int roomId = RoomList::Instance()
                           ->GetRoomsInWorld(AppConstants::Instance()->DefaultWorldId())
                           .front()
                           ->RoomId();
    application->GoToBingoRoom(roomId);
    player.WaitForRoom();
    player.Wait(1);
    application->GoToWorldMap();
    player.WaitUntil("the map's state", [&] { return application->IsInWorldMap(); });
    return roomId;
  }
};

TEST_F(WorldMapJourney, BelowTheSecondWorldsLevelThePlayerStartsInTheLobby) {
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.WaitFor("lobby_hud_view/Room/Play");
  EXPECT_TRUE(player.SeesNo(kMap));
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Bottom/WorldMapButton"));
}

TEST_F(WorldMapJourney, AtItThePlayerStartsOnTheMapAndALockedWorldNamesItsLevel) {
  StartOnTheMapAtLevelTen();
  player.Screenshot("world_map");
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Room"));
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Classic/Active"));
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Tournament/Active"));
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Special/Inactive"));
  EXPECT_EQ(player.Read("lobby_hud_view/WorldMap/Special/Inactive/Message"),
            "This world opens at level 15");
  // The tournaments' card counts down the flash bracket that runs now, and says so.
  EXPECT_EQ(player.Read("lobby_hud_view/WorldMap/Tournament/Active/WorldMapTournamentTimer/"
                        "flash_tournament_timer_canvas/Kind"),
            "Flash");

  player.Tap("lobby_hud_view/WorldMap/Special");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot("world_map_locked_world");
  EXPECT_EQ(player.Read("message_dialog/Message"), "Reach level 15 to open this.");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_TRUE(player.Sees(kMap)) << "a locked world goes nowhere";

  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  EXPECT_TRUE(player.SeesNo(kMap));
  player.Wait(0.5);
  player.Screenshot("lobby_with_map_button");

  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
}

/// A tournament that has not begun yet.
class NotBegun final : public Tournament::ITournamentWorldMapTimerViewDataSource {
 public:
  bool ShouldShowLoadingText() const override { return true; }
  int64_t RemainingTime() const override { return 0; }
};

// A change of the tournaments redraws the map: the tournaments' card takes a new countdown of the
// bracket that runs now, in place of the one it had, and keeps just one.
TEST_F(WorldMapJourney, ATournamentChangeReplacesTheCountdownOnTheTournamentsCard) {
  StartOnTheMapAtLevelTen();
  const std::string timer =
      "lobby_hud_view/WorldMap/Tournament/Active/WorldMapTournamentTimer/"
      "flash_tournament_timer_canvas";
  ASSERT_EQ(Sight::Named(timer).size(), 1u);
  const auto view =
      Sight::Named(timer).front()->GetComponent<Tournament::TournamentWorldMapTimerView>();
  ASSERT_TRUE(view);
  view->Configure(New<NotBegun>());
  view->RefreshTimer();
  player.WaitFor(timer + "/Loading", 2);

  for (int change = 0; change < 3; ++change) {
    Events::EventManager::Broadcast(
        Events::TournamentChangedEvent(Tournament::TournamentId(std::nullopt, 1)));
    // The new countdown takes the place of the old one as that one goes, never beside it.
    for (int frame = 0; frame < 10; ++frame) {
      player.Wait(0.01 + 0.01 * change);
      EXPECT_LE(Sight::Named(timer).size(), 1u) << "a second countdown beside the first";
    }
  }
  player.Wait(1.5);
  EXPECT_EQ(Sight::Named(timer).size(), 1u);
  EXPECT_TRUE(player.Sees(timer + "/Timer")) << "the old countdown stayed";
  EXPECT_TRUE(player.SeesNo(timer + "/Loading"));
  EXPECT_EQ(player.Read(timer + "/Kind"), "Flash");
}

// A map whose background's template failed to pool shows without it, once the templates are in,
// rather than wait for it for good, and each showing counts its own background and bar.
TEST_F(WorldMapJourney, AMapWhoseBackgroundCantBeMadeShowsWithoutIt) {
  StartOnTheMapAtLevelTen();
  const auto map =
      As<ApplicationController>(ApplicationController::Instance())->GetWorldMapController();
  EXPECT_FLOAT_EQ(map->Progress(), 1.0f);
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();

  Bingo::GameBackgroundFactory::GameBackgroundPrefab() = nullptr;
  Core::ObjectPoolFactory::GetObjectPool()->Trim(Bingo::GameBackgroundFactory::kPrefabName, 0);
  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
  player.WaitUntil("the map gives up its background", [&] {
    return CountLogged("The world map's background could not be made") == 1;
  });
  player.Wait(0.5);
  EXPECT_FLOAT_EQ(map->Progress(), 1.0f);
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Classic/Active"));
  player.Screenshot("world_map_without_background");
}

// The HUD tells of its completion at each end of its showing: the map counts it once, so its
// progress stays at 1 and it tells the loading of its own completion no more.
TEST_F(WorldMapJourney, AHUDShownAgainCountsOnceTowardsTheMapsShowing) {
  StartOnTheMapAtLevelTen();
  const auto map =
      As<ApplicationController>(ApplicationController::Instance())->GetWorldMapController();
  ASSERT_FLOAT_EQ(map->Progress(), 1.0f);
  int completions = 0;
  const Subscription told = map->ProgressCompleteEvent.Subscribe(
      Closure([&](Core::IProgressNotifier&) { ++completions; }));
  const auto& hud = map->GetLobbyHUDViewController();
  ASSERT_TRUE(hud && hud->RootView());
  hud->OnViewShowEnd(hud->RootView()->Owner());
  EXPECT_FLOAT_EQ(map->Progress(), 1.0f);
  EXPECT_EQ(completions, 0);
}

// A background taken from the pool without its view, as from a template saved broken, goes, and
// the map shows without it, rather than wait for it for good.
TEST_F(WorldMapJourney, AMapWhoseBackgroundComesWithoutItsViewShowsWithoutIt) {
  StartOnTheMapAtLevelTen();
  const auto map =
      As<ApplicationController>(ApplicationController::Instance())->GetWorldMapController();
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();

  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  while (const Ref<SceneObject> kept = pool->InstantiateObject("game_background")) Destroy(*kept);
  const Ref<SceneObject> bare = SceneObject::Create("game_background");
  pool->AddObject(bare, "game_background", 1);
  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
  player.WaitUntil("the map has shown", [&] { return map->Progress() >= 1.0f; });
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "the bare copy goes";
  EXPECT_EQ(CountLogged("The world map's background could not be made"), 1);
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Classic/Active"));
  player.Screenshot("world_map_with_a_bare_background");
}

// Retry after a lost connection makes the game again, the round's templates with it: the map that
// it leads back to waits for them and shows its background, rather than give it up for good.
TEST_F(WorldMapJourney, AfterAConnectionErrorTheMapComesBackWithItsBackground) {
  StartOnTheMapAtLevelTen();
  server.FailNext<LoginMessage>(Fault::Unreachable);
  Core::LoginController::Instance()->Login(false);
  player.WaitForConnectionError();
  player.Tap("connection_error_dialog/Retry");
  player.WaitForTheWorldMap();
  Settle();
  player.Wait(1);
  EXPECT_EQ(CountLogged("The world map's background could not be made"), 0);
  const auto map =
      As<ApplicationController>(ApplicationController::Instance())->GetWorldMapController();
  EXPECT_FLOAT_EQ(map->Progress(), 1.0f);
  player.Screenshot("world_map_after_retry");
}

// A player who reaches the tournaments' world at level 10 is shown its first room as the level-up's
// new room, with the way in; and from then the lobby's bar holds the way to the map, where the
// tournaments' card leads to their world.
TEST_F(WorldMapJourney, TheLevelThatOpensTheTournamentsShowsTheirRoomAndTheWayToTheMap) {
  SetStoredJustShortOfLevel(10);
  Boot();
  player.CloseCollectionLevelsIntro();
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Bottom/WorldMapButton")) << "one world, no map";
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRoundToEnd();
  player.CollectRewards();
  player.WaitFor("level_up_dialog", 30);
  player.Wait(0.6);
  player.Screenshot("level_up_to_the_tournaments");
  EXPECT_EQ(player.Read("level_up_dialog/Level/Number"), "10");
  EXPECT_EQ(player.Read("level_up_dialog/Room/Name"), "Starlight Tournament");
  player.Tap("level_up_dialog/Go");
  player.WaitForTournamentHub();
  // Its grand prize shows once, over the hub as it opens.
  player.WaitFor("tournament_grand_prize_dialog", 5);
  player.Wait(0.6);
  player.Tap("tournament_grand_prize_dialog/Panel/Close");
  player.WaitUntilGone("tournament_grand_prize_dialog");
  player.Wait(0.5);
  player.Screenshot("level_up_go_to_the_tournament");
  player.Tap("tournament_hub_dialog/Panel/Close");
  player.WaitUntilGone("tournament_hub_dialog");

  // Back in the lobby, the bar's map button leads to the map and its tournaments' card there.
  player.WaitUntil(
      "the lobby, its notices closed",
      [&] {
        player.CloseBracketNews();
        for (const char* notice : {"flash_tournament_intro_dialog/Panel/Close",
                                   "tournament_grand_prize_dialog/Panel/Close"})
          if (player.CanTap(notice)) player.Tap(notice);
        return player.IsInLobby() && player.CanTap("lobby_hud_view/Bottom/WorldMapButton");
      },
      30);
  player.Screenshot("lobby_after_reaching_the_tournaments");
  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
  player.Wait(1);
  player.CloseTheStartsNotices();
  EXPECT_TRUE(player.Sees("lobby_hud_view/WorldMap/Tournament/Active"));
  player.OpenTheTournamentWorld();
  player.CloseBracketNews();
  EXPECT_EQ(player.CentredRoom(), "Starlight Tournament");
}

// The tournaments' world offers its leaderboard beside the rooms; back in the classic rooms by way
// of the map, the way to a tournament's leaderboard has gone with the tournaments.
TEST_F(WorldMapJourney, TheTournamentsLeaderboardStaysInTheTournamentsWorld) {
  StartOnTheMapAtLevelTen();
  player.CloseTheStartsNotices();
  player.OpenTheTournamentWorld();
  player.CloseBracketNews();
  EXPECT_TRUE(player.Sees("lobby_hud_view/LobbyType/Leaderboard"));
  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
  player.Wait(0.5);
  player.CloseBracketNews();
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/LobbyType/Leaderboard")) << "on the map";
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  player.CloseBracketNews();
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/LobbyType/Leaderboard")) << "in the classic rooms";
}

// The map stays in the lobby's HUD, kept for the next visit, once the lobby has let go of its
// controller: it keeps nothing of that controller.
TEST_F(WorldMapJourney, AMapLetGoOfKeepsNothingOfItsController) {
  StartOnTheMapAtLevelTen();
  const Ref<WorldMap::WorldMapView> view =
      player.Find(kMap)->GetComponent<WorldMap::WorldMapView>();
  ASSERT_TRUE(view);
  auto controller = New<WorldMap::WorldMapViewController>();
  controller->Present(view);
  controller->Dismiss();
  EXPECT_TRUE(GoesWhenLetGo(controller));
}

/// A map whose featured room is unlocked and shows `image` on its card.
class FeaturedImage final : public WorldMap::IWorldMapViewDatasource {
 public:
  explicit FeaturedImage(std::string image) : _image(std::move(image)) {}
  bool IsUnLocked(int) const override { return true; }
  bool HasNewRoom(int) const override { return false; }
  std::string GetUnlockMessageLabel(int) const override { return {}; }
  bool ShouldShowBadge(int) const override { return false; }
  std::string GetBadgeCount(int) const override { return {}; }
  bool IsTournament(int) const override { return false; }
  bool FeaturedRoomButtonUnlocked() const override { return true; }
  std::string GetFeaturedRoomUnlockMessageLabel() const override { return {}; }
  bool ShouldShowFeaturedRoomGameTypeBadge() const override { return false; }
  std::string GetFeaturedRoomGameTypeBadgeImage() const override { return {}; }
  bool FeaturedRoomIsNew() const override { return false; }
  std::string GetFeaturedRoomTitleLabel() const override { return "Featured"; }
  bool ShouldShowOverrideFeaturedText() const override { return true; }
  std::string GetFeaturedRoomButtonImage() const override { return _image; }
  int64_t GetTimeRemaining() const override { return 0; }

 private:
  std::string _image;
};

// The featured card's pictures on their way stop for good when the map clears them, and come when
// it doesn't.
TEST_F(WorldMapJourney, PicturesOnTheirWayStopWhenTheMapClearsThem) {
  StartOnTheMapAtLevelTen();
  const Ref<WorldMap::WorldMapView> view =
      player.Find(kMap)->GetComponent<WorldMap::WorldMapView>();
  ASSERT_TRUE(view);
  const auto card = player.Find(std::string(kMap) + "/Featured/Card")->GetComponent<Image>();
  ASSERT_TRUE(card);
  const Ref<Sprite> classic =
      player.Find(std::string(kMap) + "/Classic")->GetComponent<Image>()->GetSprite();
  const auto shown = [&] { return card->GetSprite().Get(); };
  const Sprite* before = shown();
  ASSERT_TRUE(classic);
  ASSERT_NE(before, classic.Get());

  view->Configure({.worldMapViewDatasource = New<FeaturedImage>("world_card_classic")});
  view->ClearImageHelpers();
  player.Wait(1);
  EXPECT_EQ(shown(), before) << "a load that was stopped";

  view->Configure({.worldMapViewDatasource = New<FeaturedImage>("world_card_classic")});
  player.Wait(1);
  EXPECT_EQ(shown(), classic.Get());
  view->Configure({});
}

/// A tournament timer that says when it went, or fails as it goes.
class NamedTimer final : public Core::IDisposable {
 public:
  NamedTimer(std::string name, std::string& went) : _name(std::move(name)), _went(went) {}
  void Dispose() override {
    if (_name == "a") throw InvalidOperationError("the timer a failed to go");
    _went += _name;
  }

 private:
  std::string _name;
  std::string& _went;
};

/// Shows a timer named after the view manager it is shown in.
class NamedTimers final : public Tournament::ITournamentManager {
 public:
  explicit NamedTimers(std::string& went) : _went(went) {}
  Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(const std::string& name) override {
    return New<NamedTimer>(name, _went);
  }

 private:
  std::string& _went;
};

// A map dismissed takes down each of its tournament timers, even after one failed to go, where the
// timers after it stayed up and the map kept them all.
TEST_F(WorldMapJourney, AMapDismissedTakesDownEveryTimerEvenAfterOneFailsToGo) {
  std::string went;
  Tournament::TournamentManagerFactory::Reset();
  Tournament::TournamentManagerFactory::SetRegularManager(New<NamedTimers>(went));
  Tournament::TournamentManagerFactory::SetFlashManager(New<Tournament::ITournamentManager>());
  const auto controller = New<WorldMap::WorldMapViewController>();
  controller->PresentTournamentTimer("a");
  controller->PresentTournamentTimer("b");
  Testing::ExpectLoggedError("the timer a failed to go");
  controller->Dismiss();
  EXPECT_EQ(went, "b");
  controller->Dismiss();
  EXPECT_EQ(went, "b") << "a timer taken down twice";
  Tournament::TournamentManagerFactory::Reset();
}

// A refresh replaces the tournament's timer even when the last one fails as it goes: the map kept
// the failed one, and each refresh after it failed on it again and showed no new countdown.
TEST_F(WorldMapJourney, ARefreshReplacesATimerThatFailsAsItGoes) {
  std::string went;
  Tournament::TournamentManagerFactory::Reset();
  Tournament::TournamentManagerFactory::SetRegularManager(New<NamedTimers>(went));
  Tournament::TournamentManagerFactory::SetFlashManager(New<Tournament::ITournamentManager>());
  const auto controller = New<WorldMap::WorldMapViewController>();
  controller->PresentTournamentTimer("a");
  Testing::ExpectLoggedError("the timer a failed to go");
  controller->PresentTournamentTimer("a");
  controller->PresentTournamentTimer("b");
  controller->PresentTournamentTimer("b");
  EXPECT_EQ(went, "b") << "the first b, replaced by the second";
  Testing::ExpectLoggedError("the timer a failed to go");
  controller->Dismiss();
  EXPECT_EQ(went, "bb") << "the map keeps one timer of each name, the last";
  Tournament::TournamentManagerFactory::Reset();
}

// The bar that the map lets go of, still hiding, is the one that the lobby shows once its hide has
// ended, and back: there is only ever one, shown or kept.
TEST_F(WorldMapJourney, TheMapAndTheLobbyShareOneBar) {
  const auto bars = [] {
    int count = 0;
    const auto visit = [&](const auto& self, SceneObject& object) -> void {
      if (object.Name().starts_with(LobbyHUDViewController::kViewPrefabName)) ++count;
      for (SceneObject* child : object.Children()) self(self, *child);
    };
    for (const Ref<SceneObject>& root : Scenes::AllRoots()) visit(visit, *root);
    return count;
  };
  StartOnTheMapAtLevelTen();
  player.CloseTheStartsNotices();
  for (int visit = 0; visit < 2; ++visit) {
    player.Tap("lobby_hud_view/WorldMap/Classic");
    player.WaitFor("lobby_hud_view/Room/Play");
    player.Wait(1);
    if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
    player.CloseBracketNews();
    EXPECT_EQ(bars(), 1) << "in the lobby, visit " << visit;
    player.Tap("lobby_hud_view/Bottom/WorldMapButton");
    player.WaitFor(kMap);
    player.Wait(1);
    player.CloseBracketNews();
    EXPECT_EQ(bars(), 1) << "on the map, visit " << visit;
  }
}

/// The map whole at other shapes of screen.
class WorldMapScreensJourney : public MapJourney, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  WorldMapScreensJourney() : MapJourney(DrawnJourneyOptions(GetParam())) {}
};

TEST_P(WorldMapScreensJourney, EveryCardIsOnTheScreen) {
  StartOnTheMapAtLevelTen();
  player.Screenshot(Format("world_map_{0}x{1}", GetParam().x, GetParam().y));
  // The event tray, where the player's events show at the bottom left, keeps clear of the cards.
  const auto tray = Sight::OwnArea(*Sight::Named("lobby_hud_view/EventTray").front());
  ASSERT_TRUE(tray);
  for (const char* card : {"Classic", "Special", "Tournament", "Featured"}) {
    const auto found = Sight::Named(Format("lobby_hud_view/WorldMap/{0}", card));
    ASSERT_FALSE(found.empty()) << card;
    const std::optional<Rect> area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << card;
    EXPECT_GE(area->x, 0.f) << card;
    EXPECT_LE(area->x + area->width, static_cast<float>(GetParam().x)) << card;
    EXPECT_FALSE(area->Overlaps(*tray)) << card << " lies under the event tray";
  }

  // Back in the lobby, its way to the map keeps clear of the Play button.
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  player.Screenshot(Format("lobby_map_button_{0}x{1}", GetParam().x, GetParam().y));
  const auto button = Sight::OwnArea(*Sight::Named("lobby_hud_view/Bottom/WorldMapButton").front());
  const auto play = Sight::OwnArea(*Sight::Named("lobby_hud_view/Room/Play").front());
  ASSERT_TRUE(button && play);
  EXPECT_FALSE(button->Overlaps(*play));
}

// With a special room that opens at 16, above the map's own level, the map features it while it is
// still locked, and its card says when it opens.
TEST_P(WorldMapScreensJourney, ALockedFeaturedRoomSaysAtWhichLevelItOpens) {
  auto& rooms = server.GameModel<RoomListMessage>("RoomList").values;
  ASSERT_FALSE(rooms.empty());
  rooms.back()->worldId = 3;
  rooms.back()->minLevel = 16;
  StartOnTheMapAtLevelTen();
  player.Screenshot(Format("world_map_locked_featured_{0}x{1}", GetParam().x, GetParam().y));
  ASSERT_TRUE(player.Sees("lobby_hud_view/WorldMap/Featured/Inactive"));
  EXPECT_EQ(player.Read("lobby_hud_view/WorldMap/Featured/Inactive/Message"), "Opens at level 16");
}

// At level 10 the bottom bar holds the way back to the map beside the video's reward: each has
// its own place, clear of the other entries on the bar and of the Play button.
TEST_P(WorldMapScreensJourney, TheBottomBarFitsTheMapButtonBesideTheVideosReward) {
  offerVideos = true;
  StartOnTheMapAtLevelTen();
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.WaitFor("lobby_hud_view/Bottom/WatchToEarn/Pill", 8);
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  ASSERT_TRUE(player.Sees("lobby_hud_view/Bottom/WorldMapButton"));
  player.Screenshot(Format("lobby_bottom_bar_{0}x{1}", GetParam().x, GetParam().y));

  const char* const parts[] = {"Bottom/FreeTickets",
                               "Bottom/Games",
                               "Bottom/WatchToEarn/Pill",
                               "Bottom/WorldMapButton",
                               "Bottom/Collection",
                               "Bottom/Help",
                               "Room/Play"};
  std::vector<std::pair<std::string, Rect>> areas;
  for (const char* part : parts) {
    const auto found = Sight::Named(Format("lobby_hud_view/{0}", part));
    ASSERT_FALSE(found.empty()) << part;
    const std::optional<Rect> area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << part;
    EXPECT_GE(area->x, 0.f) << part;
    EXPECT_LE(area->x + area->width, static_cast<float>(GetParam().x)) << part;
    areas.emplace_back(part, *area);
  }
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(areas[i].second.Overlaps(areas[j].second))
          << areas[i].first << " overlaps " << areas[j].first;
}

// The bar's collection entry names itself in its middle on the map, where no room is centred; in
// the lobby it counts the centred room's collectibles under its name, both inside the pill.
TEST_P(WorldMapScreensJourney, TheCollectionEntryCountsOnlyWhereARoomIsCentred) {
  StartOnTheMapAtLevelTen();
  const auto area = [](const char* part) {
    const auto found = Sight::Named(Format("lobby_hud_view/Bottom/Collection{0}", part));
    return found.empty() ? std::optional<Rect>() : Sight::OwnArea(*found.front());
  };
  const auto expectNameInTheMiddle = [&](const char* where) {
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesNo("lobby_hud_view/Bottom/Collection/Progress")) << where;
    const auto pill = area("");
    const auto name = area("/Label");
    ASSERT_TRUE(pill && name) << where;
    EXPECT_NEAR(name->y + name->height / 2, pill->y + pill->height / 2, 3) << where;
  };
  expectNameInTheMiddle("on the map");
  player.Screenshot(Format("world_map_collection_entry_{0}x{1}", GetParam().x, GetParam().y));

  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  player.WaitFor("lobby_hud_view/Bottom/Collection/Progress", 3);
  const auto pill = area("");
  const auto name = area("/Label");
  const auto count = area("/Progress");
  ASSERT_TRUE(pill && name && count);
  EXPECT_GE(name->y + 1, count->y + count->height) << "the name over the count";
  for (const Rect& part : {*name, *count}) {
    EXPECT_GE(part.y, pill->y);
    EXPECT_LE(part.y + part.height, pill->y + pill->height);
    EXPECT_LE(part.x + part.width, pill->x + pill->width);
  }

  player.Tap("lobby_hud_view/Bottom/WorldMapButton");
  player.WaitFor(kMap);
  expectNameInTheMiddle("back on the map");
}

// In the tournament world each room's card has its tournament's panel beside it, on the HUD on
// the screen: the regular tournament's and the flash bracket's, each under the neighbouring card,
// covering no room card, and only one at a time.
TEST_P(WorldMapScreensJourney, TheTournamentPanelsShowAndKeepClearOfTheRoomCards) {
  SetStoredLevel(12);
  // Done with the first tutorial and no card played yet: Play has its tag beside it.
  Lobby::LobbyRoomViewController::ftueFinishedThisSession = true;
  const std::shared_ptr<void> restore(
      nullptr, [](void*) { Lobby::LobbyRoomViewController::ftueFinishedThisSession = false; });
  BootOnTheWorldMap();
  player.OpenTheTournamentWorld();
  const Rect screen{0, 0, static_cast<float>(GetParam().x), static_cast<float>(GetParam().y)};
  for (const auto& [room, panelName, other] :
       {std::tuple{"Flash Frenzy", "flash_tournament_view_canvas/Panel", "tournament_view/Panel"},
        std::tuple{"Starlight Tournament", "tournament_view/Panel",
                   "flash_tournament_view_canvas/Panel"}}) {
    player.FindRoom(room);
    player.WaitFor(panelName, 5);
    const bool regular = std::string(panelName) == "tournament_view/Panel";
    // A player who has played it sees his rank there, as one who ranks far down does.
    if (regular) {
      const Ref<SceneObject> rank =
          Sight::Named("tournament_view/Panel/You").front()->FindChild("Rank");
      ASSERT_TRUE(rank);
      rank->SetActive(true);
      rank->FindChild("Value")->GetComponent<SdfText>()->SetText("24th");
    }
    player.Wait(0.5);
    if (regular) {
      const auto strip = Sight::OwnArea(*Sight::Named("tournament_view/Panel").front());
      ASSERT_TRUE(strip);
      std::optional<Rect> above;
      for (const char* part : {"Caption", "Value"}) {
        const Ref<SceneObject> label =
            Sight::Named(Format("tournament_view/Panel/You/Rank/{0}", part)).front();
        const TextLayout& laid = label->GetComponent<SdfText>()->GetLayout();
        EXPECT_TRUE(laid.fits && laid.lineCount == 1) << part << ": on one line, whole";
        const auto area = Sight::OwnArea(*label);
        ASSERT_TRUE(area);
        EXPECT_GE(area->y + 0.5f, strip->y) << part << " sticks out above the strip";
        EXPECT_LE(area->YMax(), strip->YMax() + 0.5f) << part << " sticks out below the strip";
        if (above) EXPECT_GE(above->y + 0.5f, area->YMax()) << "the caption over the rank";
        above = area;
      }
    }
    player.Screenshot(Format("tournament_world_{0}_{1}x{2}",
                             std::string(room) == "Flash Frenzy" ? "flash" : "regular",
                             GetParam().x, GetParam().y));
    EXPECT_TRUE(player.SeesNo(other)) << "both panels show beside " << room;
    const auto panel = Sight::OwnArea(*Sight::Named(panelName).front());
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->x, 0.f);
    EXPECT_LE(panel->XMax(), screen.width);
    int cards = 0;
    for (const char* card : {"room_starlight", "room_flash"}) {
      for (const auto& found : Sight::Named(card)) {
        const auto area = Sight::OwnArea(*found);
        if (!area || !area->Overlaps(screen)) continue;
        ++cards;
        EXPECT_FALSE(panel->Overlaps(*area)) << panelName << " lies on " << card;
      }
    }
    EXPECT_GE(cards, 3) << "the middle card and one either side";
    // Nor Play, nor the tag beside it that points at it until the first card is played, which
    // here stands on Play's left.
    int seen = 0;
    for (const char* name : {"Room/Play", "Room/TutorialArrowLeftOfPlay"}) {
      const auto found = player.Find(name);
      if (!found || !found->IsActiveInHierarchy()) continue;
      const auto area = Sight::OwnArea(*found);
      ASSERT_TRUE(area) << name;
      ++seen;
      EXPECT_FALSE(panel->Overlaps(*area)) << panelName << " lies on " << name;
    }
    EXPECT_EQ(seen, 2) << "Play and its tag";
    EXPECT_TRUE(player.SeesNo("Room/TutorialArrow")) << "the tag shows on both sides";
    // The tag stands right beside Play, clear of the leaderboard's button and of the bottom bar.
    const auto tag = Sight::OwnArea(*player.Find("Room/TutorialArrowLeftOfPlay"));
    const auto play = Sight::OwnArea(*player.Find("Room/Play"));
    ASSERT_TRUE(tag && play);
    EXPECT_LT(play->x - tag->XMax(), 40.f);
    EXPECT_GT(tag->YMax(), play->y);
    EXPECT_LT(tag->y, play->YMax());
    for (const char* name : {"LobbyType/Leaderboard", "Room/GameType/Badge", "Bottom/Games",
                             "Bottom/FreeTickets", "Bottom/WorldMapButton"}) {
      const auto found = Sight::Named(Format("lobby_hud_view/{0}", name));
      ASSERT_FALSE(found.empty()) << name;
      const auto area = Sight::OwnArea(*found.front());
      ASSERT_TRUE(area) << name;
      EXPECT_FALSE(tag->Overlaps(*area)) << "the tag lies on " << name;
    }
  }
}

/// A tournament's countdown with a second to go.
class EndingInASecond final : public Tournament::ITournamentWorldMapTimerViewDataSource {
 public:
  bool ShouldShowLoadingText() const override { return false; }
  int64_t RemainingTime() const override { return 1; }
};

// A flash bracket's countdown on the tournaments' card that runs out says the next one starts soon,
// where the minutes stood, beside the word Flash rather than over it.
TEST_P(WorldMapScreensJourney, AFlashCountdownThatRunsOutSaysItStartsSoonBesideTheWordFlash) {
  StartOnTheMapAtLevelTen();
  player.CloseTheStartsNotices();
  const std::string timer =
      "lobby_hud_view/WorldMap/Tournament/Active/WorldMapTournamentTimer/"
      "flash_tournament_timer_canvas";
  const auto shown = Sight::Named(timer);
  ASSERT_EQ(shown.size(), 1u);
  const auto view = shown.front()->GetComponent<Tournament::TournamentWorldMapTimerView>();
  ASSERT_TRUE(view);
  view->Configure(New<EndingInASecond>());
  view->RefreshTimer();
  player.WaitFor(timer + "/Loading", 3);
  player.Wait(0.3);
  player.Screenshot(Format("world_map_flash_starting_soon_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_EQ(player.Read(timer + "/Loading"), "Starting soon");
  EXPECT_TRUE(player.SeesNo(timer + "/Timer"));
  const auto kind = Sight::OwnArea(*Sight::Named(timer + "/Kind").front());
  const auto words = Sight::OwnArea(*Sight::Named(timer + "/Loading").front());
  ASSERT_TRUE(kind && words);
  EXPECT_FALSE(words->Overlaps(*kind)) << "the words cover Flash";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldMapScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

// A map left for a room before all of it had loaded still plays the lobby's music when the player
// comes back to it: the music waits for the game's first load, not for each showing of the map.
TEST_F(WorldMapJourney, AMapLeftBeforeItHadLoadedPlaysItsMusicWhenComeBackTo) {
  const int roomId = StartOnTheMapThenLeaveItForARoomAndComeBack();
  const auto application = ApplicationController::Instance();
  const auto map = As<ApplicationController>(application)->GetWorldMapController();
  ASSERT_LT(map->Progress(), 1.0f) << "the map is left while it loads";
  application->GoToBingoRoom(roomId);
  player.WaitForRoom();
  player.Wait(1);
  ASSERT_NE(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");

  application->GoToWorldMap();
  player.WaitForTheWorldMap();
  Settle();
  player.Wait(1);
  EXPECT_EQ(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");
}

// The game's first load is over for good once it is over: a map that was put away before its
// showing had loaded (its art still on its way when the room's cover was up) keeps the lobby from
// its music no more than a map that had loaded does, and the room's tune stops at the lobby.
TEST_F(WorldMapJourney, AMapPutAwayBeforeItHadLoadedLeavesTheLobbyItsMusicAfterARoom) {
  const int roomId = StartOnTheMapThenLeaveItForARoomAndComeBack();
  const auto application = ApplicationController::Instance();
  const auto map = As<ApplicationController>(application)->GetWorldMapController();
  application->GoToBingoRoom(roomId);
  // What the room's loading does once its cover is up, here before the map's art has come.
  map->Dispose();
  ASSERT_LT(map->Progress(), 1.0f) << "the map is put away while it loads";
  player.WaitForRoom();
  player.Wait(1);
  ASSERT_NE(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");

  application->GoToLobby();
  player.WaitForLobby();
  Settle();
  player.Wait(1);
  EXPECT_EQ(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");
}

}  // namespace
}  // namespace Tarnix::Game
