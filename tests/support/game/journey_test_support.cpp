/*
 * Boots the real game against the test's local server, drives it to a known screen, and compares
 * the client's figures with those the server stored. `Launch` shapes the server's data by the
 * `offer...` flags before it asks for the first scene, so flags and stored values have to be set
 * before a boot. The boots and restarts all go through it, then wait on `player` for a screen and
 * on `Settle` for the requests. Checks against stored figures call `Flush` first, because the
 * client queues its changes and the server knows them only once they are sent.
 */
#include <algorithm>
#include <cstdlib>

#include "app/launch_options.h"
#include "base/lists.h"
#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "engine/scene/scene.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/level_schedule.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "protocol/messages/live_ops/promotion_ads.gen.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "server/core.h"
#include "server/features/cross_promotion.h"
#include "server/features/events.h"
#include "server/features/player.h"
#include "server/features/wallet.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/kept_users.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
namespace Wallet = Server::Wallet;

/// Longer than the longest time-out.
constexpr double kRequestPatience = 130;

}  // namespace

EngineOptions JourneyEngineOptions() {
  EngineOptions options = TestEngineOptions();
  // Only the variable's presence is tested, so a value of 0 turns drawing on as well.
  if (std::getenv("GLIMMERHALL_SCREENSHOTS")) options.display = DisplayMode::Offscreen;
  if (const auto size = AskedScreenshotSize()) options.size = *size;
  return options;
}

EngineOptions JourneyEngineOptions(Vector2Int size) {
  EngineOptions options = JourneyEngineOptions();
  // Set last, so that the suite's size wins over one asked for in the environment.
  options.size = size;
  return options;
}

EngineOptions DrawnJourneyOptions() {
  EngineOptions options = JourneyEngineOptions();
  options.display = DisplayMode::Offscreen;
  return options;
}

EngineOptions DrawnJourneyOptions(Vector2Int size) {
  EngineOptions options = DrawnJourneyOptions();
  options.size = size;
  return options;
}

void JourneyTest::TearDown() {
  // The check needs a running engine, so it comes before the base class tears down, and is left
  // out when the test has none.
  if (engine) {
    ExpectNoKeptUsers();
  }
  ServerTest::TearDown();
}

// Runs again at each restart, so every edit here has to bear repeating. A flag that is set only
// skips its block: nothing here puts back what an earlier launch took out of the server's data.
void JourneyTest::Launch() {
  if (!offerInterstitials) {
    server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants->interstitialAdsEnabled =
        false;
  }
  if (!offerVideos) {
    server.GameModel<MediationConstantsMessage>("MediationConstants").rewardedVideoPlacementMap =
        nullptr;
  }
  if (!offerNotices) {
    server.WithPlayer([](Server::Call& call) {
      call.Counter("notice:announcement0") = 1;
      call.Counter("notice:rate") = 1;
      // The number of the current day, from a time in seconds: 200,000 / 86,400 gives day 2.
      call.Counter("notice:dailyBonusDay") = call.Now() / (24 * 60 * 60);
    });
  }
  if (!offerRoomNews) {
    server.WithPlayer([](Server::Call& call) { call.Counter("notice:pathfindingRoom8") = 1; });
  }
  if (!offerPromotion) {
    Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples))
        ->dialog = nullptr;
  }
  if (!offerDailyBonus) {
    // Stamped anew at each launch, so that the bonus counts as just claimed however long a restart
    // kept the player away.
    server.WithPlayer(
        [](Server::Call& call) { call.Edit(Server::kUserInfo).prevSpecialBonusTime = call.Now(); });
  }
  if (!offerLooksIntro) {
    const auto& categories =
        server.GameModel<GameCustomizationCategoryListMessage>("GameCustomizationCategoryList");
    server.EditStored<UserGameCustomizationListMessage>(
        "UserGameCustomizationList", [&](UserGameCustomizationListMessage& owned) {
          for (const auto& category : categories.values) {
            const int id = category->introRewardGameCustomizationId;
            // An id of 0 stands for a category without an intro reward. The search sees the
            // records added by this same loop, so neither a relaunch nor two categories sharing an
            // id adds a look twice.
            if (id == 0 || std::ranges::any_of(owned.values, [&](const auto& record) {
                  return record->customizationId == id;
                })) {
              continue;
            }
            owned.values.push_back(New<UserGameCustomizationMessage>(id, 0));
          }
        });
  }
  if (!offerBetModesIntro) {
    server.WithPlayer(
        [](Server::Call& call) { Server::UserStat(call, "BetModes", "IntroViewSeen") = 1; });
  }
  if (!offerScratcher) {
    int64_t now = 0;
    // The clock is read in a step of its own, since the edit below is handed only the box and no
    // call to ask for the time.
    server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
    server.EditStored<Game::MysteryBox::MysteryBoxDataMessage>(
        "ScratcherData", [&](Game::MysteryBox::MysteryBoxDataMessage& box) {
          box.numFreeTrials = 0;
          box.lastFreePlay = now;
        });
  }
  if (!offerEvents) {
    Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation))
        ->values.clear();
  }
  if (!offerFirstTutorial) {
    const int tutorialId = server.GameModel<AppConstantsMessage>("AppConstants").ftueTutorialId;
    std::erase_if(server.GameModel<TutorialListMessage>("Tutorials").values,
                  [&](const Ref<TutorialMessage>& tutorial) {
                    return tutorial && tutorial->tutorialId == tutorialId;
                  });
    // A slow first answer would leave the game on its first-start data, which offers it.
    Tutorials::TutorialManager::Instance()->SetDisableTutorials(true);
    // Works once: the first update from the server lets tutorials run again and drops the
    // subscription. It is made before the scene is asked for, so that update can't be missed, and
    // kept in a member because it has to outlive this method.
    _tutorialsHeld = Core::GameContextController::OnGameContextUpdatedFromServer().Subscribe(
        Closure([this](const Core::GameContextData&) {
          Tutorials::TutorialManager::Instance()->SetDisableTutorials(false);
          _tutorialsHeld.Reset();
        }));
  }
  // A fresh player forgets the last run's rounds and cards, and its settings too: `meanwhile` or
  // `claimsWithTwoFingers` must be set after the launch to have an effect.
  player = {};
  Scenes::Load(LaunchOptions::Current().scene);
}

void JourneyTest::Boot() {
  Launch();
  player.WaitForLobby();
  Settle();
}

void JourneyTest::BootOnTheWorldMap() {
  Launch();
  player.WaitForTheWorldMap();
  Settle();
  player.CloseTheStartsNotices();
}

// Goes through `Launch` again and waits for the lobby, so it doesn't suit a player whose level
// opens the game on the world map.
void JourneyTest::Restart(double secondsAway) {
  RestartEngine(secondsAway);
  Boot();
}

void JourneyTest::RestartAfterCrash(double secondsAway) {
  CrashEngine(secondsAway);
  Boot();
}

void JourneyTest::Settle() {
  // Only blocking calls count; others may still be under way afterwards. The patience lets a lost
  // request end by its own time-out before this wait gives up.
  player.WaitUntil(
      "the server's answer", [] { return !TarnAPILocator::GetAPI()->IsBlockingCallInProgress(); },
      kRequestPatience);
}

void JourneyTest::Flush() {
  const APIRequestCallback fail = [](const Ref<IAPIRequest>&,
                                     const Ref<ResponseMessage>& response) {
    ADD_FAILURE() << "The server refused: " << response->GetErrorMessage()->message;
  };
  // A wait that fails throws: the handler goes with it.
  const Subscription refusals = ChangeEventController::OnSyncError().Subscribe(fail);
  Settle();
  const Ref<IChangeEventController> events = ChangeEventControllerLocator::Get();
  // The version of the last event queued so far: if the next would be 8, the server has to reach
  // at least 7. It is read before the flush, so events queued later aren't demanded.
  const uint32_t lastVersion = events->NextChangeEventVersion() - 1;
  events->FlushChangeEvents(true);
  Settle();
  EXPECT_GE(server.ChangeEventVersion(), lastVersion) << "Change events are unconfirmed.";
}

void JourneyTest::GiveBackTheTurnOf(const std::string& name) {
  // The finger stays down until `Release` below, which is what keeps the dialog waiting.
  player.PressAt({1, 1});
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(name)) << "it came up under the finger";
  // Has to come before the finger lifts, or the dialog would be free to show as soon as the press
  // ends.
  UI::ViewPresenter::HoldQueuedDialogs();
  player.Release();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(name)) << "its screen was left";
  UI::ViewPresentationManager::Instance()->ReleaseHeldBackgroundViews();
  player.WaitFor(name);
  player.Wait(0.8);
}

void JourneyTest::ExpectServerAgrees() {
  // Read first: the answer to a flush may bring the server's own figures.
  Settle();
  OrderedMap<int, int64_t> balances;
  for (const auto& currency : server.GameModel<GameCurrencyListMessage>("CurrencyList").values)
    balances[currency->currencyId] = BalanceOf(currency->currencyId);
  const int level = UserInfo::Instance()->Level();
  const int64_t experience = UserInfo::Instance()->Experience();
  const auto achievements = Game::Bingo::BingoUserAchievements::Instance();
  // Copied as plain numbers, since the shared instance may change with the answer to the flush.
  const int cardsPlayed = achievements->CardsPlayed();
  const int cardsBingoed = achievements->CardsBingoed();

  // Without this, 8 tickets just spent from 100 could read 92 here and still 100 on the server.
  Flush();
  for (const auto& [id, amount] : balances)
    EXPECT_EQ(amount, StoredBalanceOf(id)) << "Currency " << id;
  EXPECT_EQ(level, server.StoredUser()->level);
  EXPECT_EQ(experience, server.StoredUser()->experience);
  const auto stored = server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements");
  EXPECT_EQ(cardsPlayed, stored->cardsPlayed) << "Cards played";
  EXPECT_EQ(cardsBingoed, stored->cardsBingoed) << "Cards bingoed";
}

int64_t JourneyTest::Balance(NamedCurrency currency) const {
  return BalanceOf(currency.id);
}

int64_t JourneyTest::StoredBalance(NamedCurrency currency) {
  return StoredBalanceOf(currency.id);
}

void JourneyTest::SetStoredBalance(NamedCurrency currency, int64_t amount) {
  server.WithPlayer([&](Server::Call& call) {
    // Emptying the balance first makes the grant land on the exact amount: with 50 stored and 20
    // asked for, 50 are charged and 20 granted.
    Wallet::Charge(call, currency.id, Wallet::Balance(call, currency.id));
    Wallet::Grant(call, currency.id, amount);
  });
}

int64_t JourneyTest::BalanceOf(int currencyId) const {
  return Currency::CurrencyManagerFactory::GetCurrencyManager()
      ->GetUserCurrency(currencyId)
      ->Amount();
}

int64_t JourneyTest::StoredBalanceOf(int currencyId) {
  int64_t balance = 0;
  server.WithPlayer([&](Server::Call& call) { balance = Wallet::Balance(call, currencyId); });
  return balance;
}

void JourneyTest::DropTheGoalsThatPayKeys() {
  // A goal goes as a whole if any part of its reward is keys, even with coins beside them; goals
  // without a reward group stay.
  std::erase_if(server.GameModel<QuestListMessage>("Quests").values, [](const auto& quest) {
    return quest && quest->rewardCurrencyGroup &&
           std::ranges::any_of(quest->rewardCurrencyGroup->currencyAmounts, [](const auto& amount) {
             return amount && amount->currencyId == Currencies::Keys.id;
           });
  });
}

void JourneyTest::OpenTheChestsWithKeys() {
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/KeyOffer/Open", 10);
  player.Wait(0.8);
  player.Tap("Chests/KeyOffer/Open");
  // This second Continue is waited for but not tapped, so the results stay up for the caller to
  // look at.
  player.WaitFor("Buttons/Continue", 10);
  player.Wait(1);
}

void JourneyTest::ExpectTheChestsWonToOpenWithKeys(int multiplier, const std::string& screenshot) {
  constexpr int kChestTile = 2;
  // The round's completion is itself a change event, so it must reach the server before the
  // received events are read.
  Flush();
  const auto rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_FALSE(rounds.empty());
  const auto& daubed = rounds.back()->bonusDaubByType;
  // A round without bonus daubs counts as 0 and fails the next check. With 2 chest tiles daubed
  // and a multiplier of 3, the results must show "x6" and opening them must take 6 keys.
  const int64_t chests = (daubed ? daubed->data.GetOr(kChestTile) : 0) * multiplier;
  ASSERT_GT(chests, 0) << "a round that daubed a chest";
  EXPECT_EQ(player.Read("Chests/Earned"), "x" + std::to_string(chests));

  const int64_t keys = Balance(Currencies::Keys);
  OpenTheChestsWithKeys();
  player.Screenshot(screenshot);
  EXPECT_EQ(Balance(Currencies::Keys), keys - chests);
  ExpectServerAgrees();
}

Ref<GenerateAndStartBingoGameMessage> JourneyTest::LastStart() const {
  // Searched from the newest call back, so the first match is the latest start.
  for (auto call = server.calls.rbegin(); call != server.calls.rend(); ++call) {
    if (call->method == GenerateAndStartBingoGameMessage::kMethod)
      return As<GenerateAndStartBingoGameMessage>(call->request);
  }
  ADD_FAILURE() << "No round was asked for.";
  // The failure above doesn't stop the test, so the caller gets an empty request that it can still
  // read, not a null one.
  return New<GenerateAndStartBingoGameMessage>();
}

}  // namespace Tarnix::Testing
