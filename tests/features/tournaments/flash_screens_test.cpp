#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_event_dialogs.h"
#include "features/tournaments/flash/flash_tournament_hub_data.h"
#include "features/tournaments/flash/flash_tournament_hub_score_bar.h"
#include "features/tournaments/flash/flash_tournament_leaderboard_dialog.h"
#include "features/tournaments/flash/flash_tournament_lobby_view.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/flash/flash_tournament_summary_dialog.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "features/tournaments/lobby/tournament_lobby_view_controller.h"
#include "features/tournaments/notices/flash_tournament_bracket_expired.h"
#include "features/tournaments/notices/flash_tournament_event_dialog_data.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_hub_dialog.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "features/tournaments/tournament_world_map_timer.h"
#include "game_data/app_constants.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/events/schedule_events.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/ads/always_a_video.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/dialog_closes.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_owner.h"

// The flash and super tournament screens on one open flash bracket and one super bracket, each
// with two teams of which the player leads the first.
namespace Tarnix::Game::Tournament {
namespace {

using Events::EventManager;
using UI::ViewPresentation;

constexpr int kFlashBracket = 42;
constexpr int kSuperBracket = 77;

class FlashScreensTest : public Testing::ViewTest {
 protected:
  FlashScreensTest() : ViewTest(Testing::DrawnAtTheAskedSize()) {}

  void LoadModels(Core::GameContextController& context) override {
    using Core::CacheDataType;
    const auto currencies = New<Currency::CurrencyManager>();
    currencies->InitGameContextModel(context);
    Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    const auto Load = [&](auto model, const char* name) {
      model->InitGameContextModel(context, name, CacheDataType::User, true);
      return model;
    };
    const auto flashData =
        Load(New<UserFlashTournamentDataMap>(), UserFlashTournamentDataMap::kPropertyName);
    const auto superData =
        Load(New<UserSuperTournamentDataMap>(), UserSuperTournamentDataMap::kPropertyName);
    const auto flashRewards =
        Load(New<UserFlashTournamentRewardMap>(), UserFlashTournamentRewardMap::kPropertyName);
    const auto superRewards =
        Load(New<UserSuperTournamentRewardMap>(), UserSuperTournamentRewardMap::kPropertyName);
    const auto flashBoard = Load(New<FlashTournamentLeaderboardManager>(),
                                 FlashTournamentLeaderboardManager::kPropertyName);
    const auto superBoard = Load(New<SuperTournamentLeaderboardManager>(),
                                 SuperTournamentLeaderboardManager::kPropertyName);
    FlashTournamentLeaderboardManagerLocator::SetManager(flashBoard);
    SuperTournamentLeaderboardManagerLocator::SetManager(superBoard);
    const auto flash = New<FlashTournamentManager>(flashData, flashRewards);
    TournamentManagerFactory::SetFlashManager(flash);
    FlashTournamentManagerFactory::SetManager(flash);
    SuperTournamentManager::Instance()->SetContextData(superData, superRewards);
    Testing::InstallGameCustomizationManager(context);
  }

  void TearDown() override {
    TournamentManagerFactory::Reset();
    ViewTest::TearDown();
  }

  /// As the server sends them: with the player's record, which user models travel beside.
  void Deliver(const std::string& name, const Ref<ProtobufMessage>& model) {
    const auto answer = New<ResponseMessage>();
    answer->gameContext = Bytes();
    answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")},
                                         {name, model}};
    Context().UpdateGameContext(*answer, false);
  }

  /// A flash bracket of event 7 in room 102 that ends `endsIn` seconds from now.
  void DeliverFlashBracket(int bracketId, const std::string& name, int64_t endsIn,
                           bool playedInLast = false) {
    const int64_t now = Core::TimeUtils::Now();
    Deliver(UserFlashTournamentDataMap::kPropertyName,
            MessageYaml::Parse<UserFlashTournamentDataMessage>(
                Format(R"(
              eventId: 7
              bracketId: {0}
              bracketName: {1}
              bracketNameInnerShadowColor: "#FF6B2B"
              roomId: 102
              tournamentGroupId: 100
              minLevel: 1
              startTime: {2}
              endTime: {3}
              bracketEndTimes: [{2}, {3}]
              currentMatchNumber: 2
              hasPlayedInEvent: true
              hasPlayedInMostRecentTournament: {4}
              costSchedule: {{1: {{currencyAmounts: [{{currencyId: 3, amount: 10}}]}}, 2: {{currencyAmounts: [{{currencyId: 3, amount: 25}}]}}}}
              groupRewards: {{currencyReward: {{currencyAmounts: [{{currencyId: 2, amount: 10}}]}}}}
              bracketRewards:
                1: {{currencyReward: {{currencyAmounts: [{{currencyId: 1, amount: 2000}}]}}}}
                2: {{currencyReward: {{currencyAmounts: [{{currencyId: 1, amount: 1000}}]}}}}
                3: {{currencyReward: {{currencyAmounts: [{{currencyId: 1, amount: 500}}]}}}}
            )",
                       bracketId, name, now - 600, now + endsIn, playedInLast ? "true" : "false")));
  }

  /// A super bracket of event 9 that ends `endsIn` seconds from now.
  void DeliverSuperBracket(int bracketId, const std::string& name, int64_t endsIn) {
    const int64_t now = Core::TimeUtils::Now();
    Deliver(UserSuperTournamentDataMap::kPropertyName,
            MessageYaml::Parse<UserSuperTournamentDataMessage>(Format(R"(
              eventId: 9
              bracketId: {0}
              bracketName: {1}
              bracketNameInnerShadowColor: "#5AD1FF"
              minLevel: 1
              startTime: {2}
              endTime: {3}
              bracketEndTimes: [{2}, {3}]
              isUserInBracket: true
              progress: {{score: 1800, gamesPlayed: 4}}
              groupRewards: {{currencyReward: {{currencyAmounts: [{{currencyId: 2, amount: 20}}]}}}}
              bracketRewards:
                1: {{currencyReward: {{currencyAmounts: [{{currencyId: 1, amount: 3000}}]}}}}
                4: {{currencyReward: {{currencyAmounts: [{{currencyId: 1, amount: 600}}]}}}}
            )",
                                                                      bracketId, name, now - 600,
                                                                      now + endsIn)));
  }

  /// Both brackets and both boards: the flash bracket ends in an hour, the player has played two
  /// rounds of match 2 and ranks second on the leading team.
  /// The looks are open to the player, with the game's other constants as they were: two balls,
  /// the classic one the default.
  void OpenTheLooks() {
    const auto constants = Cast<AppConstantsMessage>(Context().GetCachedMessage("AppConstants"));
    ASSERT_TRUE(constants);
    constants->gameCustomizationEnabled = true;
    constants->gameCustomizationMinLevel = 1;
    Deliver("AppConstants", constants);
    Deliver("GameCustomizationCategoryList",
            MessageYaml::Parse<GameCustomizationCategoryListMessage>(
                "[{id: 1, displayPriority: 1, defaultGameCustomizationId: 101}]"));
    Deliver("GameCustomizationList", MessageYaml::Parse<GameCustomizationListMessage>(R"(
              - {id: 101, category: 1, flags: 1, displayInfos: {displayImage: avatar_ball_classic}}
              - {id: 102, category: 1, displayInfos: {displayImage: avatar_ball_star}}
          )"));
  }

  void StartWithBrackets() {
    StartViews();
    const int player = Core::UserInfo::Instance()->Id();
    DeliverFlashBracket(kFlashBracket, "Comet", 3600);
    DeliverSuperBracket(kSuperBracket, "Nova", 7200);
    Deliver(FlashTournamentLeaderboardManager::kPropertyName,
            MessageYaml::Parse<FlashTournamentLeaderboardMessage>(Format(R"(
              leaderboardInfo:
                - {{userId: 501, userName: Marigold, userLevel: 31, bracketId: {0}, teamId: 1, scores: [900, 700, 650]}}
                - {{userId: 502, userName: Pip, userLevel: 12, bracketId: {0}, teamId: 1, scores: [300]}}
                - {{userId: 601, userName: Rowan, userLevel: 44, bracketId: {0}, teamId: 2, scores: [800, 600]}}
                - {{userId: 602, userName: Juniper, userLevel: 8, bracketId: {0}, teamId: 2, scores: [400, 350, 100]}}
              userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, scores: [1200, 950]}}
            )",
                                                                         kFlashBracket, player)));
    Deliver(SuperTournamentLeaderboardManager::kPropertyName,
            MessageYaml::Parse<SuperTournamentLeaderboardMessage>(Format(R"(
              bracketId: {0}
              leaderboardInfo:
                - {{userId: 701, userName: Tansy, userLevel: 20, bracketId: {0}, teamId: 2, progress: {{score: 5200, gamesPlayed: 9}}}}
                - {{userId: 702, userName: Wren, userLevel: 17, bracketId: {0}, teamId: 1, progress: {{score: 2400, gamesPlayed: 5}}}}
              userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, progress: {{score: 1800, gamesPlayed: 4}}}}
            )",
                                                                         kSuperBracket, player)));
  }

  static Ref<ITournamentRoomData> FlashRoom() {
    return FlashTournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(
        FlashTournamentGroupId());
  }
  static Ref<ITournamentRoomData> SuperRoom() {
    return SuperTournamentManager::Instance()->LoadTournamentRoomData(kSuperBracket);
  }

  using Dispose = std::function<void()>;
  /// By its template's name, a showing of a panel, which hands back its end.
  using PanelShowings = std::vector<std::pair<std::string, std::function<Dispose()>>>;

  /// A place of the size under the main views, with a manager of its own.
  Ref<UI::ViewManager> PlaceFor(const std::string& name, Vector2 size) {
    const auto place = SceneObject::Create(name, &MainViews()->Owner());
    place->AddComponent<RectTransform>()->SetSize(size);
    return place->AddComponent<UI::ViewManager>();
  }

  /// The tournaments' lobby panel, the flash one, the world map's countdown and the teams' bar,
  /// each in a place of its own.
  PanelShowings LobbyPanels() {
    PlaceFor("TournamentViewContainer", {368, 42});
    PlaceFor("FlashTournamentViewContainer", {368, 42});
    PlaceFor("WorldMapTournamentTimer", {240, 40});
    const auto teams = PlaceFor("TeamBarPlace", {600, 80});
    const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
    return {
        {"tournament_view",
         [] {
           const auto panel = New<TournamentLobbyViewController>(102);
           TournamentLobbyViewController::Present(panel);
           return Dispose([panel] { panel->Dispose(); });
         }},
        {"flash_tournament_view_canvas",
         [] {
           const auto panel =
               TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(102);
           return Dispose([panel] { panel->Dispose(); });
         }},
        {TournamentWorldMapTimerViewController::kFlashTimerPrefabName,
         [] {
           const auto timer = New<TournamentWorldMapTimerViewController>(
               "WorldMapTournamentTimer",
               TournamentWorldMapTimerViewController::kFlashTimerPrefabName, SuperRoom());
           TournamentWorldMapTimerViewController::Present(timer);
           return Dispose([timer] { timer->Dispose(); });
         }},
        {"teams_info_canvas",
         [teams, board] {
           const auto bar = New<FlashTournamentHubScoreBarViewController>(
               teams, New<FlashTournamentHubScoreBarViewDataSource>(kSuperBracket, board),
               New<FlashTournamentHubScoreBarViewDelegate>(kSuperBracket, SuperRoom(), board));
           FlashTournamentHubScoreBarViewController::Present(bar);
           return Dispose([bar] { bar->Dispose(); });
         }},
    };
  }
};

TEST_F(FlashScreensTest, TheLeaderboardPutsThePlayersTeamLeftAndFlipsAFlashRowToItsRounds) {
  StartWithBrackets();
  const auto closed = std::make_shared<int>(0);
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          FlashRoom(), FlashTournamentLeaderboardManagerLocator::GetManager(),
          Closure([closed] { ++*closed; })),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_user_row");
  player.Wait(1);
  player.Screenshot("flash_tournament_leaderboard");

  // Mine: 2,150 + 2,250 + 300; theirs: 1,400 + 850.
  EXPECT_EQ(player.Read("Teams/Left/Header/Score"), "4,700");
  EXPECT_EQ(player.Read("Teams/Right/Header/Score"), "2,250");
  EXPECT_EQ(player.FindAll("flash_tournament_leaderboard_user_row").size(), 1u);
  EXPECT_EQ(player.FindAll("flash_tournament_leaderboard_team_a_row").size(), 2u);
  EXPECT_EQ(player.FindAll("flash_tournament_leaderboard_team_b_row").size(), 2u);

  player.Tap("flash_tournament_leaderboard_user_row");
  player.Wait(0.5);
  player.Screenshot("flash_tournament_leaderboard_flipped");
  // Two rounds played: the third is empty.
  EXPECT_EQ(player.Read("flash_tournament_leaderboard_user_row/Back"), "R1 1,200 R2 950 R3");

  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  EXPECT_EQ(*closed, 1);
}

// Each row shows the looks that its player chose: the picture of their item on the avatar's corner.
TEST_F(FlashScreensTest, ALeaderboardRowShowsItsPlayersLooks) {
  StartWithBrackets();
  OpenTheLooks();
  auto board = MessageYaml::Parse<FlashTournamentLeaderboardMessage>(
      Format(R"(
    leaderboardInfo:
      - {{userId: 501, userName: Marigold, userLevel: 31, bracketId: {0}, teamId: 1, scores: [900], selectedGameCustomizationId: 102}}
      - {{userId: 601, userName: Rowan, userLevel: 44, bracketId: {0}, teamId: 2, scores: [800]}}
    userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, scores: [1200]}}
  )",
             kFlashBracket, Core::UserInfo::Instance()->Id()));
  Deliver(FlashTournamentLeaderboardManager::kPropertyName, board);
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          FlashRoom(), FlashTournamentLeaderboardManagerLocator::GetManager(), nullptr),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_team_b_row");
  player.Wait(1);
  player.Screenshot("flash_tournament_leaderboard_looks");

  const auto looksOf = [&](const char* row) -> Ref<Image> {
    const auto found = player.Find(row);
    const auto looks = found ? found->FindChild("Front/Looks") : nullptr;
    if (!looks || !looks->IsActiveInHierarchy()) return nullptr;
    const auto picture = looks->FindChild("Picture");
    return picture ? picture->GetComponent<Image>() : nullptr;
  };
  const auto chosen = looksOf("flash_tournament_leaderboard_team_a_row");
  ASSERT_TRUE(chosen) << "the row shows no looks";
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*chosen, "avatar_ball_star"));
  // A player who chose nothing shows the category's default.
  const auto unchosen = looksOf("flash_tournament_leaderboard_team_b_row");
  ASSERT_TRUE(unchosen);
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*unchosen, "avatar_ball_classic"));
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
}

// Two fingers on a row in one frame turn it to its rounds once, rather than there and straight
// back.
TEST_F(FlashScreensTest, TwoFingersOnALeaderboardRowTurnItToItsRoundsOnce) {
  StartWithBrackets();
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          FlashRoom(), FlashTournamentLeaderboardManagerLocator::GetManager(), nullptr),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_user_row");
  player.Wait(1);
  player.ClickInOneFrame(
      {"flash_tournament_leaderboard_user_row", "flash_tournament_leaderboard_user_row"});
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("flash_tournament_leaderboard_user_row/Back"));
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
}

// A row turned back before its turn to the rounds has ended stands at its own size again, and so
// does one closed with its board in the middle of a turn, for the board that takes it again.
TEST_F(FlashScreensTest, ARowTurnedBackOrPutAwayInTheMiddleOfItsTurnStandsAtItsOwnSize) {
  StartWithBrackets();
  const auto open = [&] {
    FlashTournamentLeaderboardViewController::Present(
        New<FlashTournamentLeaderboardViewController>(
            FlashRoom(), FlashTournamentLeaderboardManagerLocator::GetManager(), nullptr),
        ViewPresentation::Immediate);
    player.WaitFor("flash_tournament_leaderboard_user_row");
    player.Wait(1);
    return player.Find("flash_tournament_leaderboard_user_row");
  };
  const Ref<SceneObject> row = open();
  ASSERT_TRUE(row);
  const Vector3 size = row->LocalScale();
  // At once, not at the player's pace: each turn lasts a quarter of a second.
  const auto turn = [&] { player.ClickInOneFrame({"flash_tournament_leaderboard_user_row"}); };

  turn();
  player.Wait(0.05);
  ASSERT_NE(row->LocalScale(), size) << "the row never turned";
  turn();
  player.Wait(1);
  EXPECT_EQ(row->LocalScale(), size) << "turned back";

  turn();
  player.Wait(0.05);
  player.ClickInOneFrame({"flash_tournament_leaderboard_dialog/Panel/Close"});
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  const Ref<SceneObject> again = open();
  ASSERT_EQ(again, row) << "the board took another row";
  EXPECT_EQ(row->LocalScale(), size) << "put away";
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
}

// Every card that turns over (the flash board's row, the tournament board's rows, a look's card):
// a Reset left waiting on its front is spent there, and does not take the next flip straight back
// to the front, to turn only a frame later.
TEST_F(FlashScreensTest, ACardThatTurnsOverSpendsAResetOnItsFrontAndStaysTurned) {
  StartClient();
  for (const char* prefab : {"flash_tournament_leaderboard_row", "leaderboard_others_row",
                             "game_customization_item_view"}) {
    SCOPED_TRACE(prefab);
    const Ref<SceneObject> card = Instantiate(*Resources::Load<SceneObject>(prefab));
    const auto animator = card->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    animator->Update(0);
    ASSERT_TRUE(animator->CurrentStatePath().ends_with("Front"));
    animator->SetTrigger("Reset");
    animator->Update(0.1f);
    animator->SetBool("Flipped", true);
    // Taken back to its front in the frame it turns, it would turn only in the next.
    for (int frame = 0; frame < 60; ++frame) {
      animator->Update(1 / 60.0f);
      const bool front = animator->CurrentStatePath().ends_with("Front");
      EXPECT_FALSE(front) << "at frame " << frame;
      if (front) break;
    }
    Destroy(*card);
  }
}

// A row of the board that can't be made is left out of it, not drawn bare there; the other rows
// are shown and the board still closes.
TEST_F(FlashScreensTest, ALeaderboardRowThatCannotBeMadeIsLeftOut) {
  StartWithBrackets();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "flash_tournament_leaderboard_team_a_row", 1, "");
  const auto closed = std::make_shared<int>(0);
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          FlashRoom(), FlashTournamentLeaderboardManagerLocator::GetManager(),
          Closure([closed] { ++*closed; })),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_user_row");
  player.Wait(1);
  EXPECT_TRUE(Testing::Sight::Named("Bare").empty());
  EXPECT_EQ(player.FindAll("flash_tournament_leaderboard_team_a_row").size(), 1u);
  EXPECT_EQ(player.FindAll("flash_tournament_leaderboard_team_b_row").size(), 2u);
  player.Screenshot("flash_tournament_leaderboard_row_left_out");
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  EXPECT_EQ(*closed, 1);
}

TEST_F(FlashScreensTest, ATournamentsEndClosesTheLeaderboardAndItsAnswerStillArrivesAfterwards) {
  StartWithBrackets();
  // A board that answers later: the answer holds the dialog that asked, which has gone by then.
  class SlowBoard final : public IFlashTournamentLeaderboardManager {
   public:
    int GetUserTeamId(int) override { return 1; }
    int GetOtherTeamId(int) override { return 2; }
    int GetWinningTeamId(int) override { return 1; }
    int GetTotalScoreForTeam(int, int) override { return 0; }
    Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int) override {
      return NullUserFlashTournamentLeaderboardData::Instance();
    }
    BracketLeaderboardRows& GetLeaderboardData(int, int) override { return _rows; }
    void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
    void UpdatePlayerRank(int, int, int) override {}
    bool UpdateLeaderboard(Delegate<void()> callback, bool) override {
      pending = std::move(callback);
      return true;
    }
    bool IsFlashTournament() const override { return true; }
    Delegate<void()> pending;

   private:
    BracketLeaderboardRows _rows;
  };
  const auto board = New<SlowBoard>();
  const auto controller = New<FlashTournamentLeaderboardViewController>(FlashRoom(), board);
  FlashTournamentLeaderboardViewController::Present(controller, ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_dialog/Panel/Body/Loading");
  EXPECT_TRUE(controller->IsLoading());

  EventManager::Broadcast(Events::TournamentExpiredEvent(TournamentId(std::nullopt, 1)));
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  ASSERT_TRUE(board->pending);
  std::exchange(board->pending, nullptr)();
  EXPECT_FALSE(controller->IsLoading());
}

TEST_F(FlashScreensTest, ThePrizeTableAndItsRankBrowserCloseWhenABracketEnds) {
  StartWithBrackets();
  const auto room = FlashRoom();
  FlashTournamentPayoutViewController::Present(
      New<FlashTournamentPayoutViewController>(room->GetTournamentId(),
                                               New<FlashTournamentPayoutViewDataSource>(room),
                                               New<FlashTournamentPayoutViewDelegate>()),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_reward_dialog");
  // A regular tournament's end leaves it open.
  EventManager::Broadcast(Events::TournamentExpiredEvent(TournamentId(4, std::nullopt)));
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("flash_tournament_reward_dialog"));

  FlashTournamentRankRewardsViewController::Present(
      New<FlashTournamentRankRewardsViewController>(1, room), ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_rank_rewards_dialog");
  player.Wait(1);
  player.Screenshot("flash_tournament_rank_rewards");
  EventManager::Broadcast(Events::TournamentExpiredEvent(room->GetTournamentId()));
  player.WaitUntilGone("flash_tournament_rank_rewards_dialog");
  player.WaitUntilGone("flash_tournament_reward_dialog");
}

// Two fingers on the rank browser's arrow in one frame turn one page: they turned two, so that one
// back was not where it began.
TEST_F(FlashScreensTest, TwoFingersOnTheRankBrowsersArrowTurnOnePage) {
  StartWithBrackets();
  const std::string body = "flash_tournament_rank_rewards_dialog/Panel/Body/";
  FlashTournamentRankRewardsViewController::Present(
      New<FlashTournamentRankRewardsViewController>(1, FlashRoom()), ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_rank_rewards_dialog");
  player.Wait(1);
  const std::string first = player.Read(body + "Rank/Label");
  player.ClickInOneFrame({body + "Next", body + "Next"});
  player.Wait(0.3);
  EXPECT_NE(player.Read(body + "Rank/Label"), first);
  player.Tap(body + "Previous");
  player.Wait(0.3);
  EXPECT_EQ(player.Read(body + "Rank/Label"), first);
}

// Two fingers on the prize table's places in one frame open one rank browser, and one on a place
// with the other on Continue opens none over a table that has gone.
TEST_F(FlashScreensTest, ThePrizeTablesPlacesPressedTogetherOpenOneBrowserAtMost) {
  StartWithBrackets();
  const auto room = FlashRoom();
  const std::string places = "flash_tournament_reward_dialog/Panel/Body/Places/";
  const std::string browser = "flash_tournament_rank_rewards_dialog";
  for (const auto& [first, second, browsers] :
       {std::tuple{places + "Place0", places + "Place0", 1u},
        std::tuple{places + "Place0", places + "Place1", 1u},
        std::tuple{std::string("flash_tournament_reward_dialog/Panel/Body/Continue"),
                   places + "Place2", 0u}}) {
    SCOPED_TRACE(first + " with " + second);
    FlashTournamentPayoutViewController::Present(
        New<FlashTournamentPayoutViewController>(room->GetTournamentId(),
                                                 New<FlashTournamentPayoutViewDataSource>(room),
                                                 New<FlashTournamentPayoutViewDelegate>()),
        ViewPresentation::Immediate);
    player.WaitFor("flash_tournament_reward_dialog");
    player.Wait(1);
    player.ClickInOneFrame({first, second});
    player.Wait(1);
    EXPECT_EQ(player.FindAll(browser).size(), browsers);
    std::vector<std::string> kinds = UI::ViewPresentationManager::Instance()->ControllerKinds();
    std::ranges::sort(kinds);
    EXPECT_EQ(std::ranges::adjacent_find(kinds), kinds.end()) << "stacked or queued twice";
    while (player.Sees(browser) || player.Sees("flash_tournament_reward_dialog")) {
      player.PressBack();
      player.Wait(1);
    }
  }
}

// The grand prize counts as seen once its table has been shown and closed, not when it never
// showed.
TEST_F(FlashScreensTest, ThePrizeTableMarksTheGrandPrizeSeenOnlyOnceShown) {
  class Marks final : public IFlashTournamentPayoutViewDelegate {
   public:
    void HandleCloseButtonPressed() override {}
    void HandleRankButtonPressed(int) override {}
    void MarkTournamentGrandPrizeAsSeen(TournamentId) override { ++seen; }
    int seen = 0;
  };
  StartWithBrackets();
  const auto room = FlashRoom();
  const auto marks = New<Marks>();
  const auto present = [&] {
    FlashTournamentPayoutViewController::Present(
        New<FlashTournamentPayoutViewController>(
            room->GetTournamentId(), New<FlashTournamentPayoutViewDataSource>(room), marks),
        ViewPresentation::Immediate);
  };
  Testing::BreakTemplateOnce("flash_tournament_reward_dialog");
  present();
  player.Wait(1);
  EXPECT_EQ(marks->seen, 0) << "it never showed";

  present();
  player.WaitFor("flash_tournament_reward_dialog");
  player.Wait(0.6);
  player.PressBack();
  player.WaitUntilGone("flash_tournament_reward_dialog");
  EXPECT_EQ(marks->seen, 1);
}

TEST_F(FlashScreensTest, TheEventNoticesNameTheBracketAndShowTheStanding) {
  // The super event's almost-over notice, shown over the board as it stands and pictured.
  const auto showTheAlmostOverNotice = [&](const std::string& picture) {
    FlashTournamentAlmostExpiredViewController::Present(
        New<FlashTournamentAlmostExpiredViewController>(
            New<SuperTournamentAlmostExpiredViewDataSource>(kSuperBracket),
            New<SuperTournamentAlmostExpiredViewDelegate>(nullptr, kSuperBracket), 9),
        ViewPresentation::Immediate);
    player.WaitFor("flash_tournament_almost_over_dialog");
    player.Wait(0.6);
    player.Screenshot(picture);
  };
  StartWithBrackets();
  FlashTournamentIntroViewController::Present(
      New<FlashTournamentIntroViewController>(New<FlashTournamentIntroViewDataSource>(),
                                              New<FlashTournamentIntroViewDelegate>(nullptr), 7),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_event_intro_dialog");
  // A second, refused while the first shows, tells of no close: the first does, when it goes.
  const auto closes = New<Testing::DialogCloses>();
  closes->AttachToEvents();
  FlashTournamentIntroViewController::Present(
      New<FlashTournamentIntroViewController>(New<FlashTournamentIntroViewDataSource>(),
                                              New<FlashTournamentIntroViewDelegate>(nullptr), 7),
      ViewPresentation::Immediate);
  EXPECT_EQ(closes->heard, 0);
  player.Wait(0.6);
  player.Screenshot("flash_tournament_event_intro");
  EXPECT_EQ(player.Read("flash_tournament_event_intro_dialog/Panel/Body/Bracket"), "Comet");
  EXPECT_TRUE(player.SeesText("Team up for Comet"));
  player.Tap("flash_tournament_event_intro_dialog/Panel/Body/Play");
  player.WaitUntilGone("flash_tournament_event_intro_dialog");
  EXPECT_EQ(closes->heard, 1);
  closes->DetachFromEvents();

  showTheAlmostOverNotice("super_tournament_almost_over");
  EXPECT_EQ(player.Read("Standing/A/Score"), "4200");
  EXPECT_EQ(player.Read("Standing/B/Score"), "5200");
  EXPECT_TRUE(player.SeesText("Nova is almost over"));
  EXPECT_FALSE(player.SeesText("add your own score"));
  player.PressBack();
  player.WaitUntilGone("flash_tournament_almost_over_dialog");

  // A player who has yet to play is asked to add a score, not told the team has none: the
  // team's total stands beside the line.
  Deliver(SuperTournamentLeaderboardManager::kPropertyName,
          MessageYaml::Parse<SuperTournamentLeaderboardMessage>(
              Format(R"(
            bracketId: {0}
            leaderboardInfo:
              - {{userId: 701, userName: Tansy, userLevel: 20, bracketId: {0}, teamId: 2, progress: {{score: 5200, gamesPlayed: 9}}}}
              - {{userId: 702, userName: Wren, userLevel: 17, bracketId: {0}, teamId: 1, progress: {{score: 2400, gamesPlayed: 5}}}}
            userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, progress: {{score: 0, gamesPlayed: 0}}}}
          )",
                     kSuperBracket, Core::UserInfo::Instance()->Id())));
  showTheAlmostOverNotice("super_tournament_almost_over_no_score");
  EXPECT_EQ(player.Read("Standing/A/Score"), "2400");
  EXPECT_TRUE(player.SeesText("Play a round to add your own score to your team's!"));
  player.PressBack();
  player.WaitUntilGone("flash_tournament_almost_over_dialog");

  FlashTournamentExpiredViewController::Present(
      New<FlashTournamentExpiredViewController>(New<FlashTournamentExpiredViewDataSource>(),
                                                New<FlashTournamentExpiredViewDelegate>(nullptr),
                                                7),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_event_over_dialog");
  player.Wait(0.6);
  player.Screenshot("flash_tournament_event_over");
  // Played in the event, not in its final bracket.
  EXPECT_TRUE(player.SeesText("Thanks for playing"));
  EXPECT_TRUE(player.Sees("flash_tournament_event_over_dialog/Panel/Body/Played"));
}

// A notice's dialog waits in its pool for the next notice once it has closed: it keeps nothing of
// the one that closed, whose controller holds the event it spoke of.
TEST_F(FlashScreensTest, AClosedNoticeKeepsNothingOfItsControllerInItsPool) {
  StartWithBrackets();
  const auto closeAndLetGo = [&]<class Controller>(Ref<Controller> controller,
                                                   const std::string& dialog) {
    Controller::Present(controller, ViewPresentation::Immediate);
    player.WaitFor(dialog);
    player.Wait(0.6);
    player.PressBack();
    player.WaitUntilGone(dialog);
    player.Wait(0.5);
    EXPECT_TRUE(Testing::GoesWhenLetGo(controller)) << dialog;
  };
  closeAndLetGo(
      New<FlashTournamentIntroViewController>(New<FlashTournamentIntroViewDataSource>(),
                                              New<FlashTournamentIntroViewDelegate>(nullptr), 7),
      "flash_tournament_event_intro_dialog");
  closeAndLetGo(New<FlashTournamentAlmostExpiredViewController>(
                    New<FlashTournamentAlmostExpiredViewDataSource>(),
                    New<FlashTournamentAlmostExpiredViewDelegate>(nullptr), 7),
                "flash_tournament_almost_over_dialog");
  closeAndLetGo(New<FlashTournamentExpiredViewController>(
                    New<FlashTournamentExpiredViewDataSource>(),
                    New<FlashTournamentExpiredViewDelegate>(nullptr), 7),
                "flash_tournament_event_over_dialog");
}

TEST_F(FlashScreensTest, ANewBracketShowsTheBracketOverDialogOfTheModelThatHoldsIt) {
  StartWithBrackets();
  const auto controller = FlashTournamentBracketExpiredController::Create();
  // The super tournament runs, but the new bracket is a flash one: the flash dialog, once.
  DeliverFlashBracket(kFlashBracket + 1, "Aurora", 3900, true);
  EventManager::Broadcast(
      Events::TournamentChangedEvent(TournamentId(std::nullopt, kFlashBracket + 1)));
  player.WaitFor("flash_tournament_bracket_over_dialog");
  player.Wait(0.6);
  player.Screenshot("flash_tournament_bracket_over");
  EXPECT_TRUE(player.SeesText("Comet has ended and your results are in. Aurora has just begun"));
  EXPECT_EQ(player.FindAll("flash_tournament_bracket_over_dialog").size(), 1u);
  player.Tap("flash_tournament_bracket_over_dialog/Panel/Body/Buttons/Close");
  player.WaitUntilGone("flash_tournament_bracket_over_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("flash_tournament_bracket_over_dialog"));

  DeliverSuperBracket(kSuperBracket + 1, "Vega", 9000);
  player.WaitFor("flash_tournament_bracket_over_dialog");
  player.Wait(0.6);
  player.Screenshot("super_tournament_bracket_over");
  EXPECT_TRUE(player.SeesText("Nova has ended. Vega has just begun"));
  player.Tap("flash_tournament_bracket_over_dialog/Panel/Body/Buttons/Close");
  player.WaitUntilGone("flash_tournament_bracket_over_dialog");

  // A regular tournament's change is none of its business.
  EventManager::Broadcast(Events::TournamentChangedEvent(TournamentId(3, std::nullopt)));
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("flash_tournament_bracket_over_dialog"));

  // A bracket that takes over from one without a name, as the built-in data's is at a first
  // login, ends nothing that the player knew of.
  DeliverFlashBracket(kFlashBracket + 2, "''", 3900);
  EventManager::Broadcast(
      Events::TournamentChangedEvent(TournamentId(std::nullopt, kFlashBracket + 2)));
  player.WaitFor("flash_tournament_bracket_over_dialog");
  player.Tap("flash_tournament_bracket_over_dialog/Panel/Body/Buttons/Close");
  player.WaitUntilGone("flash_tournament_bracket_over_dialog");
  DeliverFlashBracket(kFlashBracket + 3, "Borealis", 3900);
  EventManager::Broadcast(
      Events::TournamentChangedEvent(TournamentId(std::nullopt, kFlashBracket + 3)));
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("flash_tournament_bracket_over_dialog"));
  controller->Dispose();
}

// A bracket's news held back during a round is for the account that played it: after a change of
// account in the room, leaving the room tells the new player nothing of the old one's bracket, nor
// does leaving it as the switch to another account begins, while the old account's record still
// stands; the same player, leaving, hears it.
TEST_F(FlashScreensTest, BracketNewsHeldInARoundGoesWithTheAccountItCameFor) {
  StartWithBrackets();
  const auto controller = FlashTournamentBracketExpiredController::Create();
  const auto leaveTheRoom = [] {
    Bingo::BingoRoomEvents::RoomExit().RaiseEach(Bingo::BingoRoomEvents::LogListenerError,
                                                 Ref<IRoom>());
  };
  const auto record = Core::UserInfo::Instance()->Data()->UserInfo();
  const int playerId = record->id;
  enum class Leaving { AsAnother, AsTheSwitchBegins, AsItself };
  int bracket = kFlashBracket;
  for (const Leaving leaving :
       {Leaving::AsAnother, Leaving::AsTheSwitchBegins, Leaving::AsItself}) {
    EventManager::Broadcast(Events::BingoGameBeginEvent(102));
    DeliverFlashBracket(++bracket, Format("Bracket {0}", bracket), 3900);
    EventManager::Broadcast(Events::TournamentChangedEvent(TournamentId(std::nullopt, bracket)));
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesNo("flash_tournament_bracket_over_dialog")) << "held in the round";
    if (leaving == Leaving::AsAnother) record->id = playerId + 1;
    if (leaving == Leaving::AsTheSwitchBegins)
      Core::SocialSignOn::SocialSignOnManager::OnWillSwitchUser().Invoke();
    leaveTheRoom();
    record->id = playerId;
    player.Wait(0.6);
    if (leaving != Leaving::AsItself) {
      EXPECT_TRUE(player.SeesNo("flash_tournament_bracket_over_dialog"))
          << (leaving == Leaving::AsAnother ? "another account" : "a switch of account");
      continue;
    }
    player.WaitFor("flash_tournament_bracket_over_dialog");
    player.Tap("flash_tournament_bracket_over_dialog/Panel/Body/Buttons/Close");
    player.WaitUntilGone("flash_tournament_bracket_over_dialog");
  }
  controller->Dispose();
}

TEST_F(FlashScreensTest, TheSummaryCountsTheTeamUpAndReplaysBeforeItCloses) {
  StartWithBrackets();
  const auto id = FlashRoom()->GetTournamentId();
  const auto data = New<FlashTournamentHubViewControllerData>(id, "Comet", PlayTournamentCallback(),
                                                              true, "Comet", "#FF6B2B", nullptr);
  EXPECT_EQ(data->RoundUserDataList().size(), 0u);
  EXPECT_FALSE(data->IsHubViewAnimated());

  const auto order = std::make_shared<std::string>();
  const auto summary = New<FlashTournamentSummaryViewController>(
      data, data, id, false, Closure([order] { *order += "replay;"; }), nullptr);
  EXPECT_EQ(summary->ReplayCostAmount(), "25");
  EXPECT_EQ(summary->UserPlacementLabel(), "2nd");
  FlashTournamentSummaryViewController::Present(summary, ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_final_rank_dialog");
  player.Wait(2);
  player.Screenshot("flash_tournament_final_rank");
  EXPECT_EQ(player.Read("Team/Score"), "4,700");
  EXPECT_TRUE(player.SeesNo("Buttons/Watch"));
  EXPECT_TRUE(player.SeesText("Your team is winning"));

  player.Tap("Buttons/Replay");
  player.WaitUntilGone("flash_tournament_final_rank_dialog");
  EXPECT_EQ(*order, "replay;");

  // Again, from the pool: the back key closes it and replays nothing. Back in the pool, its view
  // keeps nothing of what the closed summary would have called.
  struct Token final : Object {};
  auto token = New<Token>();
  const Weak<Token> watched = token;
  FlashTournamentSummaryViewController::Present(
      New<FlashTournamentSummaryViewController>(
          data, data, id, false, Closure([order, token] { *order += "replay;"; }), nullptr),
      ViewPresentation::Immediate);
  token = nullptr;
  player.WaitFor("flash_tournament_final_rank_dialog");
  player.Wait(1);
  player.PressBack();
  player.WaitUntilGone("flash_tournament_final_rank_dialog");
  EXPECT_EQ(*order, "replay;");
  player.Wait(0.5);
  EXPECT_FALSE(watched) << "the pooled summary keeps its replay";
}

// Two fingers on the summary's buttons in one frame start what the first pressed and no more.
TEST_F(FlashScreensTest, TheSummarysButtonsPressedTogetherStartOneThingAtMost) {
  StartWithBrackets();
  const auto id = FlashRoom()->GetTournamentId();
  const auto data = New<FlashTournamentHubViewControllerData>(id, "Comet", PlayTournamentCallback(),
                                                              true, "Comet", "#FF6B2B", nullptr);
  const std::string buttons = "flash_tournament_final_rank_dialog/Panel/Body/Buttons/";
  for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{
           {"Replay", "Replay"}, {"Replay", "Watch"}, {"Watch", "Replay"}, {"Watch", "Watch"}}) {
    SCOPED_TRACE(first + " with " + second);
    const auto started = std::make_shared<std::string>();
    FlashTournamentSummaryViewController::Present(
        New<FlashTournamentSummaryViewController>(data, data, id, true,
                                                  Closure([started] { *started += "replay;"; }),
                                                  Closure([started] { *started += "watch;"; })),
        ViewPresentation::Immediate);
    player.WaitFor("flash_tournament_final_rank_dialog");
    player.Wait(1);
    player.ClickInOneFrame({buttons + first, buttons + second});
    player.WaitUntilGone("flash_tournament_final_rank_dialog");
    EXPECT_EQ(*started, first == "Replay" ? "replay;" : "watch;");
  }
}

// The face at the head of the hub wears the player's looks on its corner, as the player's own row
// of the leaderboard does.
TEST_F(FlashScreensTest, TheSuperHubsFaceShowsThePlayersLooksAsTheirRowDoes) {
  StartWithBrackets();
  OpenTheLooks();
  SuperTournamentHubViewController::Present(
      New<SuperTournamentHubViewController>(
          New<SuperTournamentHubViewControllerData>("Nova", "#5AD1FF", SuperRoom(), true, 0),
          Closure([] {}), 9),
      ViewPresentation::Immediate);
  player.WaitFor("teams_info_canvas");
  player.Wait(1);
  player.Screenshot("super_tournament_hub_looks");
  const auto looks = player.Find("teams_info_canvas/Bar/Looks/Picture");
  ASSERT_TRUE(looks && looks->IsActiveInHierarchy()) << "the face shows no looks";
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*looks->GetComponent<Image>(),
                                                            "avatar_ball_classic"));
  player.Tap("Buttons/Leaderboard");
  player.WaitFor("flash_tournament_leaderboard_user_row");
  player.Wait(1);
  const auto row = player.Find("flash_tournament_leaderboard_user_row/Front/Looks/Picture");
  ASSERT_TRUE(row && row->IsActiveInHierarchy());
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*row->GetComponent<Image>(),
                                                            "avatar_ball_classic"));
}

TEST_F(FlashScreensTest, TheSuperHubShowsTheTeamsTheScoreAndThePrizesAndCallsBackOnce) {
  StartWithBrackets();
  const auto called = std::make_shared<int>(0);
  const auto data =
      New<SuperTournamentHubViewControllerData>("Nova", "#5AD1FF", SuperRoom(), true, 0);
  EXPECT_FALSE(data->ShowTournamentIntro());
  SuperTournamentHubViewController::Present(
      New<SuperTournamentHubViewController>(data, Closure([called] { ++*called; }), 9),
      ViewPresentation::Immediate);
  player.WaitFor("super_tournament_hub_view");
  player.WaitFor("teams_info_canvas");
  player.Wait(1);
  player.Screenshot("super_tournament_hub");
  EXPECT_EQ(player.Read("Stats/Score/Value"), "1,800");
  EXPECT_EQ(player.Read("Stats/Games/Value"), "4");
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Mine/Score"), "4200");
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Theirs/Score"), "5200");
  EXPECT_TRUE(player.Sees("Buttons/Play"));
  EXPECT_TRUE(player.SeesNo("Buttons/Continue"));

  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Rank/Text"), "2nd");
  EXPECT_TRUE(player.Sees("teams_info_canvas/Bar/Theirs/Crown"));
  EXPECT_TRUE(player.SeesNo("teams_info_canvas/Bar/Mine/Crown"));
  EXPECT_EQ(player.Read("Prizes/List/Item0/Amount"), "3,000");

  player.Tap("Buttons/Leaderboard");
  player.WaitFor("flash_tournament_leaderboard_dialog");
  player.Wait(1);
  player.Screenshot("super_tournament_leaderboard");
  EXPECT_TRUE(player.Sees("Prize/Super"));
  EXPECT_TRUE(player.SeesNo("Prize/Flash"));
  // The board the dialog fetched: two team-mates have passed the player, now 4th.
  Deliver(SuperTournamentLeaderboardManager::kPropertyName,
          MessageYaml::Parse<SuperTournamentLeaderboardMessage>(
              Format(R"(
            bracketId: {0}
            leaderboardInfo:
              - {{userId: 701, userName: Tansy, userLevel: 20, bracketId: {0}, teamId: 2, progress: {{score: 5200, gamesPlayed: 9}}}}
              - {{userId: 702, userName: Wren, userLevel: 17, bracketId: {0}, teamId: 1, progress: {{score: 2400, gamesPlayed: 5}}}}
              - {{userId: 703, userName: Quill, userLevel: 21, bracketId: {0}, teamId: 1, progress: {{score: 3000, gamesPlayed: 6}}}}
              - {{userId: 704, userName: Lark, userLevel: 9, bracketId: {0}, teamId: 1, progress: {{score: 2600, gamesPlayed: 5}}}}
            userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, rank: 4, progress: {{score: 1800, gamesPlayed: 4}}}}
          )",
                     kSuperBracket, Core::UserInfo::Instance()->Id())));
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  player.Wait(0.3);
  // The rank and the prize it pays move together, beside the same score.
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Rank/Text"), "4th");
  EXPECT_EQ(player.Read("Prizes/List/Item0/Amount"), "600");
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Mine/Score"), "9800");
  // The lead changed hands on the fresh board: the crown follows it.
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("teams_info_canvas/Bar/Mine/Crown"));
  EXPECT_TRUE(player.SeesNo("teams_info_canvas/Bar/Theirs/Crown"));
  EXPECT_EQ(player.Read("Stats/Score/Value"), "1,800");
  player.Screenshot("super_tournament_hub_after_leaderboard");

  player.Tap("super_tournament_hub_dialog/Panel/Close");
  player.WaitUntilGone("super_tournament_hub_dialog");
  player.Wait(0.3);
  EXPECT_EQ(*called, 1);
}

/// The summary of a round just played that brought `delta` points, with the board's score and
/// games as the board holds them.
class RoundSummary final : public ISuperTournamentSummaryHubViewDataSource {
 public:
  RoundSummary(int score, int games, int delta, bool afterARound = true)
      : _score(score), _games(games), _delta(delta), _afterARound(afterARound) {}

  int UserScore() const override { return _score; }
  int UserGamesPlayed() const override { return _games; }
  int ScoreDelta() const override { return _delta; }
  bool ShowTweenEffect() const override { return _afterARound; }
  std::string DescriptionText() const override { return "Every round scores."; }
  std::string PrizeCaption() const override { return "Your prize now"; }

 private:
  int _score;
  int _games;
  int _delta;
  bool _afterARound;
};

/// The super summary's panel under the main views, configured with those figures in sight or, when
/// not `shown`, out of sight, where it stays until the caller shows it.
Ref<SuperTournamentSummaryHubView> SummaryPanel(Ref<RoundSummary> figures, bool shown) {
  const Ref<SceneObject> panel =
      Instantiate(*Resources::Load<SceneObject>("super_tournament_hub_view"),
                  &UI::ViewManagerRegistry::MainViewManager()->Owner());
  if (!shown) panel->SetActive(false);
  const auto view = panel->GetComponent<SuperTournamentSummaryHubView>();
  if (view) view->Configure({.dataSource = std::move(figures)});
  return view;
}

// The hub fills its panel before it shows it: the counters, set to what they were before the
// round, must still run to the new score and games once the panel is in sight.
TEST_F(FlashScreensTest, TheSuperSummaryConfiguredOutOfSightCountsUpOnceItShows) {
  StartViews();
  // 1,800 points over 4 games, of which the round brought 300.
  const auto view = SummaryPanel(New<RoundSummary>(1800, 4, 300), false);
  ASSERT_TRUE(view);
  view->Owner().SetActive(true);
  player.Wait(SuperTournamentSummaryHubView::kTweenDelay + 2);
  EXPECT_EQ(player.Read("Stats/Score/Value"), "1,800");
  EXPECT_EQ(player.Read("Stats/Games/Value"), "4");
}

// A panel put away as it counts, as the pool takes it from a hub closed mid-count, shows the next
// hub's figures: its counters don't play on from where they were cut off, over them, to the last
// hub's.
TEST_F(FlashScreensTest, ASuperSummaryPutAwayAsItCountsShowsTheNextFiguresWithoutTheLastCount) {
  StartViews();
  const auto view = SummaryPanel(New<RoundSummary>(1800, 4, 300), true);
  ASSERT_TRUE(view);
  player.Wait(SuperTournamentSummaryHubView::kTweenDelay + 0.2);
  view->Owner().SetActive(false);
  view->Owner().SetActive(true);
  view->Configure({.dataSource = New<RoundSummary>(2500, 6, 0, false)});
  EXPECT_EQ(player.Read("Stats/Score/Value"), "2,500");
  player.Wait(SuperTournamentSummaryHubView::kTweenDelay + 2);
  EXPECT_EQ(player.Read("Stats/Score/Value"), "2,500");
  EXPECT_EQ(player.Read("Stats/Games/Value"), "6");
}

// The counters start from before the round, but never below nothing: a board that lags the round
// would otherwise show "-1" games and "-300" points.
TEST_F(FlashScreensTest, TheSuperSummaryCountsFromNothingWhenTheBoardLagsTheRound) {
  StartViews();
  // The board still holds the player's row from before any game.
  ASSERT_TRUE(SummaryPanel(New<RoundSummary>(0, 0, 300), true));
  EXPECT_EQ(player.Read("Stats/Score/Value"), "0");
  EXPECT_EQ(player.Read("Stats/Games/Value"), "0");
  player.Wait(SuperTournamentSummaryHubView::kTweenDelay + 2);
  EXPECT_EQ(player.Read("Stats/Score/Value"), "0");
  EXPECT_EQ(player.Read("Stats/Games/Value"), "0");
}

// Figures that a spoiled board carries, at the ends of an int's range: the counters start from
// nothing, never from the far end that the difference wrapped round to.
TEST_F(FlashScreensTest, TheSuperSummaryOfSpoiledFiguresStartsFromNothing) {
  StartViews();
  ASSERT_TRUE(SummaryPanel(New<RoundSummary>(INT_MAX, INT_MIN, -5), true));
  EXPECT_EQ(player.Read("Stats/Games/Value"), "0");
  EXPECT_EQ(player.Read("Stats/Score/Value"), "2,147,483,647");
}

/// The game in a bingo room, as the room's post-game summary and a notice met in a room see it.
class InARoom final : public NullApplicationController {
 public:
  int GetCurrentRoomId() const override { return 1; }
  int GetCurrentWorldId() const override { return 1; }
  bool IsInRoom() const override { return true; }
};

// The summary thanks the player for a round only when one has scored: a player who joins from the
// intro while in a room, before any round of the bracket, is told how the bracket scores instead.
TEST_F(FlashScreensTest, TheSuperSummarySpeaksOfARoundOnlyAfterOneHasScored) {
  StartWithBrackets();
  const auto Text = [](const char* key) { return Core::AppStrings::Instance()->StringForKey(key); };
  const std::string afterGame = Text("SUPER_TOURNAMENT:HUB:DESCRIPTION:AFTER_GAME");
  const std::string general = Text("SUPER_TOURNAMENT:HUB:DESCRIPTION:GENERAL");
  const auto Description = [&](int scoreDelta) {
    return SuperTournamentSummaryHubViewController(nullptr, SuperRoom(), scoreDelta)
        .DescriptionText();
  };
  EXPECT_EQ(Description(300), general) << "outside a room";

  const auto room = New<InARoom>();
  ApplicationControllerLocator::Set(room);
  EXPECT_EQ(Description(0), afterGame) << "four games played in the bracket";
  Deliver(SuperTournamentLeaderboardManager::kPropertyName,
          MessageYaml::Parse<SuperTournamentLeaderboardMessage>(Format(
              R"(
              bracketId: {0}
              userLeaderboardInfo: {{userId: {1}, userName: Me, userLevel: 5, bracketId: {0}, teamId: 1, progress: {{score: 0, gamesPlayed: 0}}}}
            )",
              kSuperBracket, Core::UserInfo::Instance()->Id())));
  EXPECT_EQ(Description(0), general) << "no game played yet";
  EXPECT_EQ(Description(300), afterGame) << "a round that scored, before the board has it";
  ApplicationControllerLocator::Remove(*room);
}

/// The game on the world map, keeping where it was sent.
class OnTheWorldMap final : public NullApplicationController {
 public:
  bool IsInWorldMap() const override { return true; }
  void GoToBingoRoom(int roomId) override { wentTo.push_back(roomId); }
  void GoToLobby(int worldId, int roomId) override { wentTo.push_back(roomId); }
  std::vector<int> wentTo;
};

// A notice speaks of its tournament's event alone. Given another kind of event, and with no event
// of its kind running, it has none: it marks nothing seen and its Play Now goes nowhere, where it
// once took the null event that the search answers for a running one and went into the room.
TEST_F(FlashScreensTest, ANoticeWithoutItsTournamentsEventHasNoneAndGoesNowhere) {
  StartWithBrackets();
  const auto map = New<OnTheWorldMap>();
  ApplicationControllerLocator::Set(map);
  const auto plain = New<LimitedTimeEvents::LimitedTimeEvent>(New<LimitedTimeEventMessage>());
  for (const Ref<LimitedTimeEvents::ILimitedTimeEvent>& given :
       {Ref<LimitedTimeEvents::ILimitedTimeEvent>(plain),
        Ref<LimitedTimeEvents::ILimitedTimeEvent>()}) {
    const auto intro = New<FlashTournamentIntroViewDelegate>(given);
    const auto almostOver = New<FlashTournamentAlmostExpiredViewDelegate>(given);
    const auto superAlmostOver =
        New<SuperTournamentAlmostExpiredViewDelegate>(given, kSuperBracket);
    EXPECT_FALSE(intro->BingoEvent());
    EXPECT_FALSE(almostOver->BingoEvent());
    EXPECT_FALSE(superAlmostOver->BingoEvent());
    intro->HandlePlayNowPressed();
    almostOver->HandlePlayNowPressed();
    superAlmostOver->HandlePlayNowPressed();
    EXPECT_TRUE(map->wentTo.empty()) << (given ? "another kind of event" : "no event");
  }
  ApplicationControllerLocator::Remove(*map);
}

TEST_F(FlashScreensTest, TheLobbyPanelShowsTheTimeTheBestTeammateAndTheRivals) {
  StartWithBrackets();
  // The lobby's place for the panel, on the stage.
  const auto place = SceneObject::Create("FlashTournamentViewContainer", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({368, 42});
  place->AddComponent<UI::ViewManager>();
  const auto panel = TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(102);
  player.WaitFor("flash_tournament_view_canvas");
  player.Wait(1);
  player.Screenshot("flash_tournament_lobby_panel");
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Time/Pill/Time"), "00:59:59");
  EXPECT_TRUE(player.SeesNo("flash_tournament_view_canvas/Panel/Badge"));
  panel->Dispose();
  player.WaitUntilGone("flash_tournament_view_canvas");
}

// The room view disposes the panel of the room before and presents the next one at once: the
// next one is shown, and goes when it is disposed in turn.
TEST_F(FlashScreensTest, ALobbyPanelPresentedAsThePreviousOneGoesStaysAndGoesWhenDisposed) {
  StartWithBrackets();
  const auto place = SceneObject::Create("FlashTournamentViewContainer", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({368, 42});
  place->AddComponent<UI::ViewManager>();
  const auto first = TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(102);
  player.WaitFor("flash_tournament_view_canvas");
  player.Wait(1);
  first->Dispose();
  const auto second = TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(102);
  player.Wait(2);
  EXPECT_TRUE(player.Sees("flash_tournament_view_canvas/Panel/Time/Pill/Time"));
  second->Dispose();
  player.WaitUntilGone("flash_tournament_view_canvas");
}

// A regular tournament's panel, presented as the one before goes, waits for it and takes it again
// rather than building a second panel beside it.
TEST_F(FlashScreensTest, ATournamentPanelPresentedAsThePreviousOneGoesTakesThatOneAgain) {
  StartWithBrackets();
  const auto place = SceneObject::Create("TournamentViewContainer", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({368, 42});
  place->AddComponent<UI::ViewManager>();
  const auto panels = [&] {
    return place->GetComponentsInChildren<TournamentLobbyView>(Inactive::Include).size();
  };
  const auto first = New<TournamentLobbyViewController>(102);
  TournamentLobbyViewController::Present(first);
  player.WaitFor("tournament_view");
  player.Wait(1);
  first->Dispose();
  const auto second = New<TournamentLobbyViewController>(102);
  TournamentLobbyViewController::Present(second);
  player.Wait(2);
  EXPECT_TRUE(player.Sees("tournament_view"));
  EXPECT_EQ(panels(), 1u);
  second->Dispose();
  player.WaitUntilGone("tournament_view");
  EXPECT_EQ(panels(), 1u);
}

// The world map's countdown waits in its pool once disposed of, for the next map: it keeps nothing
// of the countdown that drove it, nor so of that one's tournament.
TEST_F(FlashScreensTest, ADisposedWorldMapCountdownKeepsNothingOfItsTournament) {
  StartWithBrackets();
  const auto place = SceneObject::Create("WorldMapTournamentTimer", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({240, 40});
  place->AddComponent<UI::ViewManager>();
  auto timer = New<TournamentWorldMapTimerViewController>(
      "WorldMapTournamentTimer", TournamentWorldMapTimerViewController::kFlashTimerPrefabName,
      SuperRoom());
  TournamentWorldMapTimerViewController::Present(timer);
  player.WaitFor("flash_tournament_timer_canvas");
  player.Wait(0.5);
  timer->Dispose();
  player.WaitUntilGone("flash_tournament_timer_canvas");
  EXPECT_TRUE(Testing::GoesWhenLetGo(timer)) << "the pooled countdown keeps its controller";
}

// A tournament's lobby panel, the flash one, the world map's countdown or the teams' bar whose
// template comes without what it shows goes and says so, where it stood bare in its place and
// waited in its pool to be handed to the next showing as it came.
TEST_F(FlashScreensTest, APanelThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  StartWithBrackets();
  const PanelShowings panels = LobbyPanels();
  for (const auto& [name, present] : panels) {
    SCOPED_TRACE(name);
    const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
    Dispose dispose = present();
    player.Wait(1);
    EXPECT_FALSE(bare) << "the bare panel stays";
    dispose();
    player.Wait(1);

    dispose = present();
    player.Wait(1);
    const auto shown = player.FindAll(name);
    EXPECT_TRUE(!shown.empty() && shown.front()->ChildCount() > 0)
        << "the next showing was handed the bare panel";
    dispose();
    player.Wait(1);
  }
}

// A panel let go while its view still loads, and the next one asked for at once, find the same
// view: the first, handed it late, leaves it to the second, which shows it, rather than take it
// down under the second. The hub's header, the lobby panels, the world map's countdown and the
// teams' bar all go so.
TEST_F(FlashScreensTest, APanelLetGoWhileItLoadsLeavesItsViewToTheNext) {
  StartWithBrackets();
  const auto header = PlaceFor("HeaderPlace", {600, 80});
  const auto data =
      New<SuperTournamentHubViewControllerData>("Nova", "#5AD1FF", SuperRoom(), true, 0);
  PanelShowings panels = {
      {"FlashTournamentInfoContainer",
       [&] {
         const auto shown = New<TournamentHubHeaderViewController>(
             header, "FlashTournamentInfoContainer", data, data);
         TournamentHubHeaderViewController::Present(shown);
         return Dispose([shown] { shown->Dispose(); });
       }},
  };
  std::ranges::move(LobbyPanels(), std::back_inserter(panels));
  for (const auto& [name, present] : panels) {
    SCOPED_TRACE(name);
    present()();
    const Dispose second = present();
    player.Wait(2);
    EXPECT_TRUE(player.Sees(name)) << "the one let go took the next one's view down";
    EXPECT_EQ(player.FindAll(name).size(), 1u);
    second();
    player.WaitUntilGone(name);
  }
}

// A hub whose show begins again takes its team bar down and puts a new one up at once, on the
// same place: the new one is shown.
TEST_F(FlashScreensTest, ATeamBarPresentedAsThePreviousOneGoesStays) {
  StartWithBrackets();
  const auto place = SceneObject::Create("TeamBarPlace", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({600, 80});
  const auto manager = place->AddComponent<UI::ViewManager>();
  const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
  const auto makeBar = [&] {
    auto bar = New<FlashTournamentHubScoreBarViewController>(
        manager, New<FlashTournamentHubScoreBarViewDataSource>(kSuperBracket, board),
        New<FlashTournamentHubScoreBarViewDelegate>(kSuperBracket, SuperRoom(), board));
    FlashTournamentHubScoreBarViewController::Present(bar);
    return bar;
  };
  const auto first = makeBar();
  player.WaitFor("teams_info_canvas");
  player.Wait(1);
  first->Dispose();
  const auto second = makeBar();
  player.Wait(2);
  EXPECT_TRUE(player.Sees("teams_info_canvas"));
  second->Dispose();
  player.WaitUntilGone("teams_info_canvas");
}

// A hub that lets go of its team bar as it takes it down, and goes itself before the bar's hide has
// ended, still has the player's face download stopped: the bar's delegate hears of the dismissal.
TEST_F(FlashScreensTest, ATeamBarLetGoAndGoneBeforeItsHideEndsStopsItsFaceDownload) {
  struct Recording final : IFlashTournamentHubScoreBarViewDelegate {
    void HandleTeamPrizeButtonPressed() override {}
    void ConfigureAvatarImage(const Ref<Image>&, const std::string&) override { ++downloads; }
    void HandleViewDismissed() override { ++stops; }
    int downloads = 0;
    int stops = 0;
  };
  StartWithBrackets();
  const auto place = SceneObject::Create("TeamBarPlace", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({600, 80});
  const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
  const auto delegate = New<Recording>();
  auto bar = New<FlashTournamentHubScoreBarViewController>(
      place->AddComponent<UI::ViewManager>(),
      New<FlashTournamentHubScoreBarViewDataSource>(kSuperBracket, board), delegate);
  FlashTournamentHubScoreBarViewController::Present(bar);
  player.WaitFor("teams_info_canvas");
  player.Wait(0.5);
  ASSERT_GE(delegate->downloads, 1);
  bar->Dispose();
  bar = nullptr;
  Destroy(*place);  // the hub goes, and its place with it
  player.Wait(1);
  EXPECT_GE(delegate->stops, 1) << "the face download outlived the bar";
}

// A rank the server spoiled to the lowest an int holds shows the first prize picture, as any rank
// below the first does, not the last.
TEST_F(FlashScreensTest, TheLowestRankShowsTheFirstPrizePicture) {
  struct LowestRank final : IFlashTournamentHubScoreBarViewDataSource {
    int UserRank() const override { return std::numeric_limits<int>::min(); }
    std::string UserRankText() const override { return "-"; }
    std::string UserTeamScoreText() const override { return "0"; }
    std::string OtherTeamScoreText() const override { return "0"; }
    bool IsUserTeamWinning() const override { return true; }
  };
  StartWithBrackets();
  const auto place = SceneObject::Create("TeamBarPlace", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({600, 80});
  const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
  const auto bar = New<FlashTournamentHubScoreBarViewController>(
      place->AddComponent<UI::ViewManager>(), New<LowestRank>(),
      New<FlashTournamentHubScoreBarViewDelegate>(kSuperBracket, SuperRoom(), board));
  FlashTournamentHubScoreBarViewController::Present(bar);
  player.WaitFor("teams_info_canvas");
  const auto prize = player.Find("teams_info_canvas/Bar/Prize/Image")->GetComponent<Image>();
  player.WaitUntil("the prize picture", [&] { return prize->GetSprite() != nullptr; });
  player.Wait(0.5);
  EXPECT_EQ(prize->GetSprite()->Name(), "flash_tournament_prize_trophy");
  bar->Dispose();
}

// A leaderboard row at the lowest rank an int holds shows the first rank's picture and the first
// prize, as any rank below the first does, not its label and the last prize. The board ranks its
// rows by place; the row keeps the rank that it is given.
TEST_F(FlashScreensTest, ARowOfTheLowestRankShowsTheFirstRankAndPrize) {
  StartWithBrackets();
  const auto board = FlashTournamentLeaderboardManagerLocator::GetManager();
  player.WaitUntil("the player's row",
                   [&] { return board->GetUserLeaderboardData(kFlashBracket) != nullptr; });
  board->GetUserLeaderboardData(kFlashBracket)->SetRank(std::numeric_limits<int>::min());
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(FlashRoom(), board, Closure([] {})),
      ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_leaderboard_user_row");
  const std::string row = "flash_tournament_leaderboard_user_row/";
  const auto prize = player.Find(row + "Prize/Image")->GetComponent<Image>();
  player.WaitUntil("the row's prize", [&] { return prize->GetSprite() != nullptr; });
  player.Wait(0.5);
  EXPECT_EQ(prize->GetSprite()->Name(), "flash_tournament_prize_trophy");
  const auto picture = player.Find(row + "Rank/Picture/Image");
  ASSERT_NE(picture, nullptr) << "the rank's label shows in place of its picture";
  ASSERT_NE(picture->GetComponent<Image>()->GetSprite(), nullptr);
  EXPECT_EQ(picture->GetComponent<Image>()->GetSprite()->Name(), "flash_tournament_rank_1");
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
}

// The replay video is offered up to the limit of prompts a tournament allows, counted from the
// player's match number: the lowest number a reply can carry is within it, not past it.
TEST_F(FlashScreensTest, TheReplayVideoFollowsTheMatchNumberUpToItsLimit) {
  StartWithBrackets();
  const Testing::AlwaysAVideo videos;
  const auto constants = AppConstants::Instance()->Data();
  constants->replayFlashTournamentRewardedVideoEnabled = true;
  constants->maxReplayFlashTournamentPromptedPerTournament = 2;
  const TournamentId id = FlashRoom()->GetTournamentId();
  const auto data = New<FlashTournamentHubViewControllerData>(id, "Comet", PlayTournamentCallback(),
                                                              false, "Comet", "#FFFFFF", nullptr);
  const auto record =
      TournamentManagerFactory::GetManager()->LoadUserTournamentDataByTournamentId(id);
  for (const auto& [match, offered] :
       {std::pair{1, true}, {3, true}, {4, false}, {std::numeric_limits<int>::min(), true}}) {
    record->SetCurrentMatchNumber(match);
    EXPECT_EQ(data->ShowReplayRewardedVideo(), offered) << "match " << match;
  }
  constants->maxReplayFlashTournamentPromptedPerTournament = 0;
  record->SetCurrentMatchNumber(40);
  EXPECT_TRUE(data->ShowReplayRewardedVideo()) << "no limit";
}

// A hub whose show begins again takes its header down and puts a new one up at once, on the same
// place: the new one is shown, and is the one the last header was.
TEST_F(FlashScreensTest, AHubHeaderPresentedAsThePreviousOneGoesStays) {
  StartWithBrackets();
  const auto place = SceneObject::Create("HeaderPlace", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({600, 80});
  const auto manager = place->AddComponent<UI::ViewManager>();
  const auto data =
      New<SuperTournamentHubViewControllerData>("Nova", "#5AD1FF", SuperRoom(), true, 0);
  constexpr char kHeader[] = "FlashTournamentInfoContainer";
  const auto makeHeader = [&] {
    auto header = New<TournamentHubHeaderViewController>(manager, kHeader, data, data);
    TournamentHubHeaderViewController::Present(header);
    return header;
  };
  const auto headers = [&] {
    return place->GetComponentsInChildren<TournamentHubHeaderView>(Inactive::Include).size();
  };
  const auto first = makeHeader();
  player.WaitFor(kHeader);
  player.Wait(1);
  first->Dispose();
  const auto second = makeHeader();
  player.Wait(2);
  EXPECT_TRUE(player.Sees(kHeader));
  EXPECT_EQ(headers(), 1u);
  second->Dispose();
  player.WaitUntilGone(kHeader);
}

TEST_F(FlashScreensTest, TheFlashHubShowsTheBracketAndTheTwoTeamBar) {
  StartWithBrackets();
  const auto hub = TournamentManagerFactory::GetManager()->PresentTournamentHubDialog(
      FlashRoom()->GetTournamentId(), "Comet", PlayTournamentCallback(), false);
  // A first visit shows the prizes over the hub.
  player.WaitFor("flash_tournament_reward_dialog");
  player.WaitUntil("the prizes to go", [&] {
    if (!player.Sees("flash_tournament_reward_dialog")) return true;
    if (player.CanTap("flash_tournament_reward_dialog/Panel/Close"))
      player.Tap("flash_tournament_reward_dialog/Panel/Close");
    return false;
  });
  player.WaitFor("teams_info_canvas");
  player.Wait(1);
  player.Screenshot("flash_tournament_hub");
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Rank/Text"), "2nd");
  EXPECT_EQ(player.Read("teams_info_canvas/Bar/Mine/Score"), "4700");
  EXPECT_EQ(player.Read("FlashTournamentInfoContainer/Bar/Name"), "Comet");

  // Two fingers in one frame on the bar's prizes, or on the header's, open their prizes once.
  for (const auto& [button, dialog] :
       {std::pair{"teams_info_canvas/Bar/Prize", "flash_tournament_rank_rewards_dialog"},
        std::pair{"FlashTournamentInfoContainer/Bar/Prizes", "flash_tournament_reward_dialog"}}) {
    SCOPED_TRACE(button);
    player.ClickInOneFrame({button, button});
    player.WaitFor(dialog);
    player.Wait(1);
    EXPECT_EQ(player.FindAll(dialog).size(), 1u);
    std::vector<std::string> kinds = UI::ViewPresentationManager::Instance()->ControllerKinds();
    std::ranges::sort(kinds);
    EXPECT_EQ(std::ranges::adjacent_find(kinds), kinds.end()) << "stacked or queued twice";
    player.PressBack();
    player.WaitUntilGone(dialog);
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo(dialog));
  }
  hub->Dispose();
}

/// What the lobby panel is told, set by hand.
class PanelData final : public IFlashTournamentLobbyViewDataSource {
 public:
  int64_t RemainingTime() const override { return remaining; }
  bool ShouldShowReward() const override { return rewards > 0; }
  bool ShouldShowLoadingText() const override { return inactive; }
  std::string RewardCount() const override { return std::to_string(rewards); }
  std::string LoadingText() const override { return "Starting soon"; }
  int64_t remaining = 2;
  int rewards = 3;
  bool inactive = false;
};
// The panel's time that runs out gives way to the waiting text, as an inactive room's does, and
// its badge counts the rewards waiting until there are none.
TEST_F(FlashScreensTest, ALobbyPanelsTimeThatRunsOutShowsTheWaitingTextAndTheBadgeCountsRewards) {
  StartWithBrackets();
  const auto place = SceneObject::Create("FlashTournamentViewContainer", &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({368, 42});
  place->AddComponent<UI::ViewManager>();
  const auto panel = TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(102);
  const auto canvas = player.WaitFor("flash_tournament_view_canvas");
  player.Wait(1);
  const auto view = canvas->GetComponentInChildren<FlashTournamentLobbyView>();
  ASSERT_TRUE(view);
  const auto data = New<PanelData>();
  view->Configure({.dataSource = data, .viewDelegate = nullptr});
  player.Wait(0.2);
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Badge/Count"), "3");
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Time/Pill/Time"), "00:00:02");
  player.Wait(3);
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Time/Waiting"), "Starting soon");
  EXPECT_TRUE(player.SeesNo("flash_tournament_view_canvas/Panel/Time/Pill/Time"));
  player.Screenshot("flash_tournament_lobby_panel_waiting");
  data->inactive = true;
  data->rewards = 0;
  data->remaining = 100;
  view->Configure({.dataSource = data, .viewDelegate = nullptr});
  player.Wait(0.2);
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Time/Waiting"), "Starting soon");
  EXPECT_TRUE(player.SeesNo("flash_tournament_view_canvas/Panel/Time/Pill/Time"));
  EXPECT_TRUE(player.SeesNo("flash_tournament_view_canvas/Panel/Badge"));
  data->inactive = false;
  view->Configure({.dataSource = data, .viewDelegate = nullptr});
  player.Wait(0.2);
  EXPECT_EQ(player.Read("flash_tournament_view_canvas/Panel/Time/Pill/Time"), "00:01:40");
  EXPECT_TRUE(player.SeesNo("flash_tournament_view_canvas/Panel/Time/Waiting"));
  panel->Dispose();
  player.WaitUntilGone("flash_tournament_view_canvas");
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
