#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_dialog.h"
#include "features/economy/daily_bonus/daily_bonus_item.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/rewards_won_dialog.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "server/features/wallet.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/protocol/hex.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/pooled_view.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::DailyBonus {
namespace {

using namespace Core;
using UI::ViewPresentation;

constexpr int kTickets = 3;

class DailyBonusTest : public Testing::ViewTest {
 protected:
  using ViewTest::ViewTest;

  void LoadModels(GameContextController& context) override {
    const auto currencies = New<Currency::CurrencyManager>();
    currencies->InitGameContextModel(context);
    Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    DailyBonusManager::Instance()->InitGameContextModel(context, "DailyBonusSchedule",
                                                        CacheDataType::System, false);
    Testing::InstallCollectibleManager(context);
  }

  static int64_t Tickets() {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(kTickets)
        ->Amount();
  }

  int64_t StoredTickets() {
    int64_t tickets = 0;
    server.WithPlayer(
        [&](Server::Call& call) { tickets = Server::Wallet::Balance(call, kTickets); });
    return tickets;
  }

  static void PresentDialog() {
    DailyBonusViewController::Present(New<DailyBonusViewController>(New<DailyBonusModel>()),
                                      ViewPresentation::Background);
  }
};

class EconomyDialogTest : public DailyBonusTest {
 protected:
  EconomyDialogTest() : DailyBonusTest(Testing::DrawingEngineOptions()) {}
};

TEST_F(DailyBonusTest, TheFirstClaimPaysTheInitialBonusAndTheNextWaitsAWholeInterval) {
  StartClient();
  const int64_t start = Tickets();
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());
  const int64_t claimed = TimeUtils::Now();
  Flush();
  const int64_t afterFirst = start + AppConstants::Instance()->InitialDailyBonus();
  EXPECT_EQ(Tickets(), afterFirst);
  EXPECT_EQ(StoredTickets(), afterFirst);

  RestartClient(86390);
  EXPECT_EQ(Tickets(), afterFirst);
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == claimed + 86399; }));
  EXPECT_FALSE(DailyBonusModel().ClaimBonus());
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == claimed + 86400; }));
  EXPECT_TRUE(DailyBonusModel().ClaimBonus());
  Flush();
  EXPECT_EQ(Tickets(), afterFirst + DailyBonusManager::Instance()->GetValueForLevel(1));
  EXPECT_EQ(StoredTickets(), Tickets());
}

TEST_F(DailyBonusTest, TheServerTakesBackAClaimThatWasNotDue) {
  StartClient();
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());
  Flush();
  const int64_t paid = Tickets();

  AppUserInfo::Instance()->SetPrevSpecialBonusTime(0);
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());
  ChangeEventControllerLocator::Get()->FlushChangeEvents(false);
  EXPECT_TRUE(Testing::RunUntil([&] { return Tickets() == paid; }));
  EXPECT_EQ(StoredTickets(), paid);
}

// An interval from the server so long that the next claim would pass the end of time makes the
// bonus never due, on the client and on the server alike.
TEST_F(DailyBonusTest, AnIntervalPastTheEndOfTimeMakesTheBonusNeverDue) {
  StartClient();
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());
  Flush();
  const int64_t paid = Tickets();

  server.GameModel<AppConstantsMessage>("AppConstants").dailyBonusInterval = INT64_MAX;
  RestartClient(86400 * 3);
  ASSERT_EQ(AppConstants::Instance()->DailyBonusInterval(), INT64_MAX);
  EXPECT_FALSE(DailyBonusModel().ClaimBonus());
  EXPECT_EQ(DailyBonusModel::NextClaimTime(), INT64_MAX);

  // A client that claims all the same is refused.
  AppConstants::Instance()->Data()->dailyBonusInterval = 0;
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());
  ChangeEventControllerLocator::Get()->FlushChangeEvents(false);
  EXPECT_TRUE(Testing::RunUntil([&] { return Tickets() == paid; }));
  EXPECT_EQ(StoredTickets(), paid);
}

TEST_F(DailyBonusTest, ATicketBackInItsPoolLandsForNoDialogThatLetItGo) {
  StartClient();
  const Ref<SceneObject> row = SceneObject::Create("Tickets");
  const Ref<SceneObject> counter = SceneObject::Create("Counter");
  counter->SetPosition(Vector3(300, 200, 0));
  int landed = 0;
  auto ticket = New<DailyBonusItemViewController>(row, counter, Closure([&] { ++landed; }));
  ticket->Present();
  ASSERT_TRUE(Testing::RunUntil([&] { return row->ChildCount() == 1; }));
  Testing::RunFrames(3);  // on its way
  // The dialog closes while the ticket flies.
  // The next dialog takes it: before its item configures it, it lands for no one.
  const Ref<SceneObject> again =
      Testing::LetGoAndTakeAgain(ticket, row, DailyBonusItemViewController::kItemViewPrefabName);
  ASSERT_TRUE(again);
  Testing::RunFrames(300);
  EXPECT_EQ(landed, 0);
  Destroy(*row);
  Destroy(*counter);
}

// A ticket put away before it flies, or on its way, lands there and then, once: the dialog that
// waits for its last ticket still closes.
TEST_F(DailyBonusTest, ATicketPutAwayBeforeOrAsItFliesLandsAtOnce) {
  StartClient();
  for (const int frames : {0, 3, 30}) {
    SCOPED_TRACE(frames);
    const Ref<SceneObject> row = SceneObject::Create("Tickets");
    const Ref<SceneObject> counter = SceneObject::Create("Counter");
    counter->SetPosition(Vector3(300, 200, 0));
    int landed = 0;
    auto ticket = New<DailyBonusItemViewController>(row, counter, Closure([&] { ++landed; }));
    ticket->Present();
    ASSERT_TRUE(Testing::RunUntil([&] { return row->ChildCount() == 1; }));
    Testing::RunFrames(frames);
    row->SetActive(false);
    EXPECT_EQ(landed, 1);
    row->SetActive(true);
    Testing::RunFrames(300);
    EXPECT_EQ(landed, 1);
    ticket->Dismiss();
    Destroy(*row);
    Destroy(*counter);
  }
}

// A ticket still loading when its dialog closes never shows, flies or lands.
TEST_F(DailyBonusTest, ATicketThatArrivesAfterItsDialogClosedNeverFlies) {
  StartClient();
  // Built-in templates come a frame later through the asset manager when the server says so.
  Testing::Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(Testing::RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  Testing::EditSharedConstants().useAsyncLoading = true;
  const Ref<SceneObject> row = SceneObject::Create("Tickets");
  const Ref<SceneObject> counter = SceneObject::Create("Counter");
  int landed = 0;
  const auto ticket = New<DailyBonusItemViewController>(row, counter, Closure([&] { ++landed; }));
  ticket->Present();
  ticket->Dismiss();
  Testing::RunFrames(300);
  EXPECT_EQ(row->ChildCount(), 0);
  EXPECT_EQ(landed, 0);
  Destroy(*row);
  Destroy(*counter);
}

// A dialog without a row to fly its tickets from still hears them land, and closes.
TEST_F(DailyBonusTest, ATicketWithNowhereToFlyFromLandsAtOnce) {
  StartClient();
  int landed = 0;
  const auto ticket =
      New<DailyBonusItemViewController>(nullptr, nullptr, Closure([&] { ++landed; }));
  ticket->Present();
  Testing::RunFrames(3);
  EXPECT_EQ(landed, 1);
}

// A step of the server's schedule below nothing pays nothing, as the server counts it, where its
// claim took the tickets away on screen and the server refused it.
TEST_F(DailyBonusTest, AStepBelowNothingPaysNothing) {
  StartClient();
  ASSERT_TRUE(DailyBonusModel().ClaimBonus());  // the welcome gift
  Flush();
  const auto schedule = New<DailyBonusScheduleMessage>();
  schedule->data = {{0, -50}};
  DailyBonusManager::Instance()->SetData(schedule);
  EXPECT_EQ(DailyBonusModel().LevelBonusAmount(), 0);
  EXPECT_EQ(DailyBonusModel().RewardAmount(), 0);

  const int64_t paid = Tickets();
  AppUserInfo::Instance()->SetPrevSpecialBonusTime(1);  // due again
  DailyBonusModel().ClaimBonus();
  EXPECT_EQ(Tickets(), paid);
}

TEST_F(DailyBonusTest, TheLastStepReachedInListOrderWins) {
  const auto schedule = New<DailyBonusScheduleMessage>();
  schedule->data = {{10, 20}, {1, 10}, {20, 35}};
  DailyBonusManager::Instance()->SetData(schedule);
  for (const auto& [level, tickets] : {std::pair{0, 0}, {15, 10}, {20, 35}}) {
    EXPECT_EQ(DailyBonusManager::Instance()->GetValueForLevel(level), tickets);
  }
}

// As the server sent it: a level sent twice counts at each of its places.
TEST_F(DailyBonusTest, TheLastStepReachedInTheOrderSentWins) {
  const struct {
    const char* sent;
    std::vector<std::pair<int, int>> ticketsAtLevel;
  } cases[] = {
      // Levels 1, 10, 20 with 100, 200, 300.
      {"08 01 08 0A 08 14 10 64 10 C8 01 10 AC 02", {{0, 0}, {1, 100}, {15, 200}, {25, 300}}},
      // Levels 1, 5, 1 with 100, 200, 300.
      {"08 01 08 05 08 01 10 64 10 C8 01 10 AC 02", {{0, 0}, {3, 300}, {10, 300}}},
  };
  for (const auto& each : cases) {
    DailyBonusManager::Instance()->SetData(
        ProtobufMessage::Deserialize<DailyBonusScheduleMessage>(FromHex(each.sent)));
    for (const auto& [level, tickets] : each.ticketsAtLevel) {
      EXPECT_EQ(DailyBonusManager::Instance()->GetValueForLevel(level), tickets)
          << each.sent << " at level " << level;
    }
  }
}

TEST_F(EconomyDialogTest, TheDailyBonusShowsOncePaysOnceAndClosesWhenItsTicketsLand) {
  StartViews();
  PresentDialog();
  PresentDialog();
  EXPECT_EQ(player.Read("Total"), "100");
  EXPECT_EQ(player.Read("Balance"), "500");
  player.Wait(1);
  player.Screenshot("daily_bonus");

  player.Tap("Claim");
  player.Tap("Claim");
  player.Wait(0.2);
  player.Screenshot("daily_bonus_claimed");
  EXPECT_TRUE(player.Sees("daily_bonus_item"));
  EXPECT_EQ(player.Read("Balance"), "600");
  player.WaitUntilGone("daily_bonus_dialog");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog"));
  EXPECT_TRUE(player.SeesNo("message_dialog"));

  // No longer due: the claim fails, and the message closes the dialog.
  PresentDialog();
  player.Tap("Claim");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("daily_bonus_dialog");
  EXPECT_EQ(Tickets(), 600);

  // A message that can't be shown closes it too.
  PresentDialog();
  Testing::BreakTemplateOnce("message_dialog");
  player.WaitFor("daily_bonus_dialog");
  player.Wait(1);
  player.Tap("Claim");
  player.WaitUntilGone("daily_bonus_dialog");
  EXPECT_EQ(Tickets(), 600);
}

// Two fingers on Claim in one frame, when the bonus is no longer due, bring up one message: the
// dialog is on its way out after the first refusal.
TEST_F(EconomyDialogTest, TwoFingersOnAClaimThatIsNotDueBringUpOneMessage) {
  StartViews();
  AppUserInfo::Instance()->SetPrevSpecialBonusTime(TimeUtils::Now());
  PresentDialog();
  player.WaitFor("daily_bonus_dialog");
  player.Wait(1);
  const int64_t before = Tickets();
  player.ClickInOneFrame({"Claim", "Claim"});
  player.Wait(1);
  EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("daily_bonus_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_EQ(Tickets(), before);
}

// The dialog closes when its last ticket lands: one set to fly none closes at the claim.
TEST_F(EconomyDialogTest, ADialogWithNoTicketsToFlyClosesAtItsClaim) {
  StartViews();
  const auto dialog = New<DailyBonusViewController>(New<DailyBonusModel>());
  DailyBonusViewController::Present(dialog, ViewPresentation::Background);
  player.WaitFor("daily_bonus_dialog");
  const int64_t before = Tickets();
  dialog->ClaimBonus(nullptr, nullptr, 0);
  player.WaitUntilGone("daily_bonus_dialog");
  EXPECT_EQ(Tickets(), before + 100);
}

// Closed while its tickets fly, the dialog puts them away as it goes: they land then, but a dialog
// already on its way out is neither closed again nor followed by the offer its claim asked for.
TEST_F(EconomyDialogTest, ADialogClosedWhileItsTicketsFlyGoesOnceAndOffersNothing) {
  StartViews();
  const auto dialog = New<DailyBonusViewController>(New<DailyBonusModel>());
  DailyBonusViewController::Present(dialog, ViewPresentation::Background);
  player.WaitFor("daily_bonus_dialog");
  player.Wait(1);
  const std::vector<Ref<SceneObject>> rows = Testing::Sight::Named("Flight");
  ASSERT_EQ(rows.size(), 1u);
  const Ref<SceneObject> row = rows.front();
  dialog->ClaimBonusWatchToEarn(row, row, 3);
  player.WaitFor("daily_bonus_item");
  dialog->Close();
  player.WaitUntilGone("daily_bonus_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("watch_to_earn_dialog"));
  EXPECT_EQ(dialog->HowItEnded(), UI::ViewPresenter::Ending::Dismissed);
}

TEST_F(EconomyDialogTest, RewardsWonListsThemAndIsReused) {
  using namespace Rewards;
  StartViews();
  const auto closed = std::make_shared<int>(0);
  const auto present = [&](RewardList rewards) {
    RewardsWonViewController::Present(
        New<RewardsWonViewController>("Congratulations!", rewards,
                                      Closure([closed] { ++*closed; })),
        ViewPresentation::Immediate);
  };

  present({New<CurrencyReward>(1, 1500), New<CurrencyReward>(2, 10), New<CurrencyReward>(4, 2),
           New<RandomPowerUpReward>(3), New<CurrencyReward>(5, 1)});
  EXPECT_EQ(player.Read("Rewards"), "1,500 10 2 3 1");
  player.Wait(1);
  player.Screenshot("rewards_won");
  player.Tap("Collect");
  player.WaitUntilGone("rewards_won_dialog");

  present({New<ExperienceReward>(40)});
  EXPECT_EQ(player.Read("Rewards"), "40");
  player.Wait(1);
  player.PressBack();
  player.WaitUntilGone("rewards_won_dialog");
  player.Wait(0.5);
  EXPECT_EQ(*closed, 2);
}

}  // namespace
}  // namespace Tarnix::Game::DailyBonus
