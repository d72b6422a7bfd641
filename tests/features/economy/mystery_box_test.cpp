#include <cstdint>
#include <map>

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "features/economy/app_reward_handlers.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/mystery_boxes/mystery_box_data.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/change_events/mystery_box_events.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/payout.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "protocol/messages/live_ops/mystery_box_definition.gen.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/game/game_models.h"

// The free plays of a box against the local server: the trials first, then one a whole interval
// after the last free play.
namespace Tarnix::Game::MysteryBox {
namespace {

using TimeUtils = Core::TimeUtils;

class MysteryBoxTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    using namespace Rewards;
    RewardFactoryManager::SetFactory(New<AppRewardFactory>(New<RewardFactory>()));
    RewardManager::RegisterRewardHandler(AppRewardType::PowerUp, New<PowerUpRewardHandler>());
    RewardManager::RegisterRewardHandler(AppRewardType::RandomMysteryBoxPowerUp,
                                         New<RandomMysteryBoxPowerUpRewardHandler>());
    models.Load(context);
  }

  void TearDown() override { models.CleanUp(); }

  /// The slots, whose first play is a free trial and whose later free plays are periodic.
  static Ref<IMysteryBoxManager> Slots() {
    return MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Slots);
  }

  Ref<MysteryBoxDataMessage> StoredBox() {
    return server.Stored<MysteryBoxDataMessage>("SlotsData");
  }

  /// Every balance that a box's prize or price can change, as the server keeps them.
  std::vector<int64_t> StoredBalances() {
    std::vector<int64_t> balances;
    server.WithPlayer([&](Server::Call& call) {
      for (int id = 1; id <= 5; ++id) balances.push_back(Server::Wallet::Balance(call, id));
    });
    return balances;
  }

  Testing::GameModels models;
};

TEST_F(MysteryBoxTest, APeriodicFreePlayIsDueAWholeIntervalAfterTheLast) {
  StartClient();
  ASSERT_TRUE(Slots()->IsFreePlayAvailable()) << "the free trial";
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  const int64_t played = TimeUtils::Now();
  Flush();
  const int64_t interval = StoredBox()->timeInterval;
  ASSERT_GT(interval, 3);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());

  RestartClient(static_cast<double>(interval - 3));
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == played + interval - 1; }));
  EXPECT_EQ(Slots()->TimeToNextFreePlay(), 1);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == played + interval; }));
  EXPECT_EQ(Slots()->TimeToNextFreePlay(), 0);
  ASSERT_TRUE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Flush();
  EXPECT_EQ(StoredBox()->numFreeTimesPlayed, 2) << "the server counts it free as well";
}

// The price of a free play is made once and kept, of the favour currency's zero; a later update
// that names another favour currency makes it again, for that one.
TEST_F(MysteryBoxTest, TheFreePlaysPriceIsKeptUntilTheFavourCurrencyChanges) {
  StartClient();
  ASSERT_TRUE(Slots()->IsFreePlayAvailable());
  const Ref<Currency::ICurrencyCost> price = Slots()->PlayCost();
  EXPECT_EQ(Slots()->PlayCost(), price);
  const Ref<Currency::ICurrencyAmount> zero = Currency::GetSingularCurrencyAmount(*price);
  EXPECT_EQ(zero->CurrencyId(), Core::SharedConstants::Instance()->FavorCurrencyId());
  EXPECT_EQ(zero->Amount(), 0);

  SharedConstantsMessage& constants = Testing::EditSharedConstants();
  constants.favorCurrencyId += 1;
  Testing::AnnounceSharedConstants();
  const Ref<Currency::ICurrencyCost> again = Slots()->PlayCost();
  EXPECT_NE(again, price);
  EXPECT_EQ(Currency::GetSingularCurrencyAmount(*again)->CurrencyId(), constants.favorCurrencyId);
  EXPECT_EQ(Slots()->PlayCost(), again);
}

// An interval from the server so long that the next free play would pass the end of time makes it
// never due, where the sum used to wrap round to a time long past and make every play free.
TEST_F(MysteryBoxTest, AnIntervalPastTheEndOfTimeMakesTheNextFreePlayNeverDue) {
  StartClient();
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Flush();
  server.EditStored<MysteryBoxDataMessage>(
      "SlotsData", [](MysteryBoxDataMessage& box) { box.timeInterval = INT64_MAX; });
  RestartClient(86400 * 3);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
  EXPECT_GT(Slots()->TimeToNextFreePlay(), INT64_MAX / 2);

  // A client that plays for free all the same is refused, and the server pays nothing.
  const std::vector<int64_t> balances = StoredBalances();
  const auto believed = StoredBox();
  believed->timeInterval = 0;
  DeliverModels({{"SlotsData", believed}});
  ASSERT_TRUE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Events().FlushChangeEvents(false);
  Settle();
  EXPECT_EQ(StoredBox()->numFreeTimesPlayed, 1);
  EXPECT_EQ(StoredBalances(), balances);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable()) << "the server's answer puts the box right";
}

// The wait to a free play never due, on a clock that the server's reply carried to the start of the
// range, is the whole range, not a wrap round to a wait of less than none.
TEST_F(MysteryBoxTest, TheWaitToAFreePlayNeverDueStaysWholeOnAClockAtTheRangesStart) {
  StartClient();
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Flush();
  server.EditStored<MysteryBoxDataMessage>(
      "SlotsData", [](MysteryBoxDataMessage& box) { box.timeInterval = INT64_MAX; });
  RestartClient(1);
  const int64_t skew = TimeUtils::TimeSkew();
  TimeUtils::SetTimeSkew(INT64_MIN);
  EXPECT_EQ(Slots()->TimeToNextFreePlay(), INT64_MAX);
  TimeUtils::SetTimeSkew(skew);
}

// A play whose scripted prize the pool lacks still costs its price and counts, pays nothing and
// reports no payout, and the server, drawing it again, agrees.
TEST_F(MysteryBoxTest, AScriptedPrizeThatThePoolLacksIsPaidForAndPaysNothing) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.numFreeTrials = 0;
    box.supportsPeriodicFreePlay = false;
    box.paidScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.paidScriptedOutcome->data = {{1, 999}};
  });
  StartClient();
  const std::vector<int64_t> before = StoredBalances();
  const PlayMysteryBoxResult result = Slots()->PlayMysteryBox();
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.selectedPayout->PayoutId(), 0);
  EXPECT_TRUE(result.grantedRewards.empty());
  Flush();
  EXPECT_EQ(StoredBox()->numPaidTimesPlayed, 1);
  std::vector<int64_t> paid = before;
  paid[1] -= 5;  // the box's price in gems
  EXPECT_EQ(StoredBalances(), paid);
}

// Counts of plays at an int's end, as a damaged record could hold them, neither wrap their sum
// round to a free trial nor carry the next play's count past the end, on the client or the server.
TEST_F(MysteryBoxTest, PlaysCountedToAnIntsEndStayThereAndLeaveNoTrialFree) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.numFreeTimesPlayed = INT32_MAX;
    box.numPaidTimesPlayed = INT32_MAX;
    box.numFreeTrials = 5;
    box.supportsPeriodicFreePlay = false;
    box.overallScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.overallScriptedOutcome->data = {{1, 999}, {INT32_MIN, 999}};
  });
  StartClient();
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
  const PlayMysteryBoxResult result = Slots()->PlayMysteryBox();
  ASSERT_TRUE(result.success);
  Flush();
  EXPECT_EQ(StoredBox()->numPaidTimesPlayed, INT32_MAX) << "the server took the play";
  EXPECT_EQ(StoredBox()->numFreeTimesPlayed, INT32_MAX);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
}

// A scratch card of power-ups is reported as the game's own play, once: its price, and the
// power-ups that it gave, which are the ones that the server, drawing them from the same play,
// gives too.
TEST_F(MysteryBoxTest, APowerUpPrizeIsReportedOnceWithThePowerUpsThatTheServerGivesAsWell) {
  server.EditStored<MysteryBoxDataMessage>("ScratcherData", [](MysteryBoxDataMessage& box) {
    box.minLevel = 0;
    box.freeScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.freeScriptedOutcome->data = {{1, 9}};  // three power-ups
  });
  StartClient();
  const auto held = [&] {
    std::map<int, int> counts;
    server.WithPlayer([&](Server::Call& call) {
      for (int id = 1; id <= 7; ++id) counts[id] = Server::PowerUpStock::Held(call, id);
    });
    return counts;
  };
  const std::map<int, int> before = held();
  const auto scratcher = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  ASSERT_TRUE(scratcher->IsFreePlayAvailable());
  const PlayMysteryBoxResult result = scratcher->PlayMysteryBox();
  ASSERT_TRUE(result.success);
  ASSERT_EQ(result.selectedPayout->PayoutId(), 9);

  std::vector<Ref<ChangeEvents::PlayMysteryBoxChangeEventMessage>> plays;
  for (const auto& event : Events().ChangeEvents()) {
    EXPECT_FALSE(As<Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage>(event))
        << "the service's own event goes unsent";
    if (const auto play = As<ChangeEvents::PlayMysteryBoxChangeEventMessage>(event))
      plays.push_back(play);
  }
  ASSERT_EQ(plays.size(), 1u);
  const auto& play = *plays[0];
  EXPECT_EQ(play.mysteryBoxId, 1);
  EXPECT_EQ(play.selectedPayoutId, 9);
  EXPECT_TRUE(play.isFree);
  EXPECT_TRUE(play.currencyCostGroupMessage);
  std::map<int, int> reported;
  int count = 0;
  for (const auto& powerUp : play.rewardedPowerUps) {
    reported[powerUp->powerUpId] += powerUp->quantity;
    count += powerUp->quantity;
  }
  EXPECT_EQ(count, 3);

  Flush();
  std::map<int, int> given;
  for (const auto& [id, now] : held()) {
    if (now != before.at(id)) given[id] = now - before.at(id);
  }
  EXPECT_EQ(given, reported);
  EXPECT_EQ(server.Stored<MysteryBoxDataMessage>("ScratcherData")->numFreeTimesPlayed, 1);
}

// The general service over a game that keeps a box's rules and the player's plays under two keys,
// as this game doesn't: trials from the free pool, then paid plays, a script counted over all
// plays, and the plays written into the record that the device keeps.
class TwoKeyMysteryBoxTest : public MysteryBoxTest {
 protected:
  static constexpr int kGems = 2;

  void LoadModels(Core::GameContextController& context) override {
    MysteryBoxTest::LoadModels(context);
    rules = New<Tarnix::MysteryBox::MysteryBoxDataModel>();
    rules->InitGameContextModel(context, "TestBoxRules", Core::CacheDataType::System, true);
    plays = New<Tarnix::MysteryBox::MysteryBoxUserDataModel>();
    plays->InitGameContextModel(context, "TestBoxPlays", Core::CacheDataType::User, true);
    box = New<AppMysteryBoxDataModel>(AppMysteryBoxType::Slots);
    box->InitGameContextModel(context, "TestAppBox", Core::CacheDataType::User, true);
  }

  static Ref<PayoutMessage> Prize(int id, int64_t coins) {
    auto payout = New<PayoutMessage>();
    payout->payoutId = id;
    payout->weight = 1;
    payout->rewardGroupMessage = New<RewardGroupMessage>();
    payout->rewardGroupMessage->rewardedCurrency = New<GameCurrencyAmountGroupMessage>();
    payout->rewardGroupMessage->rewardedCurrency->currencyAmounts = {
        New<GameCurrencyAmountMessage>(1, coins)};
    return payout;
  }

  /// Queued plays of the general kind.
  std::vector<Ref<Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage>> Reported() {
    std::vector<Ref<Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage>> found;
    for (const auto& event : Events().ChangeEvents()) {
      if (const auto play =
              As<Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage>(event))
        found.push_back(play);
    }
    return found;
  }

  Ref<Tarnix::MysteryBox::MysteryBoxDataModel> rules;
  Ref<Tarnix::MysteryBox::MysteryBoxUserDataModel> plays;
  Ref<AppMysteryBoxDataModel> box;
};

TEST_F(TwoKeyMysteryBoxTest, TrialsComeFromTheFreePoolThenPlaysArePaidAndEachIsReportedOnce) {
  StartClient();
  auto data = New<Tarnix::MysteryBox::MysteryBoxDataMessage>();
  data->mysteryBoxId = 9;
  data->minLevel = 1;
  data->numFreeTrials = 2;
  data->costGroupMessage = New<GameCurrencyAmountGroupMessage>();
  data->costGroupMessage->requireAll = true;
  data->costGroupMessage->currencyAmounts = {New<GameCurrencyAmountMessage>(kGems, 5)};
  data->freePayouts = {Prize(41, 10), Prize(42, 20)};
  data->paidPayouts = {Prize(42, 30), Prize(43, 40)};
  data->overallScriptedOutcome = New<IntToIntDictionaryMessage>();
  data->overallScriptedOutcome->data = {{1, 42}, {3, 42}};
  DeliverModels({{"TestBoxRules", data}, {"TestBoxPlays", New<MysteryBoxUserDataMessage>()}});
  ASSERT_TRUE(rules->HasData() && plays->HasData());

  const auto manager = New<Tarnix::MysteryBox::MysteryBoxManager>(
      9, rules, plays, Core::UserInfo::Instance(), Core::SharedConstants::Instance(),
      Currency::CurrencyManagerFactory::GetCurrencyManager(),
      Core::ChangeEventControllerLocator::Get());
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  const int64_t gems = currencies->GetUserCurrency(kGems)->Amount();
  const std::string account = Core::UserInfo::Instance()->MobId();

  struct Expected {
    bool free;
    int payoutId;
  };
  // The script counts all plays: the first and the third take prize 42 from their own pool.
  const Expected expected[] = {{true, 42}, {true, 0}, {false, 42}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(manager->IsFreePlayAvailable(), expected[i].free);
    EXPECT_EQ(manager->BaseHash(), account + std::to_string(i));
    const PlayMysteryBoxResult result = manager->PlayMysteryBox();
    ASSERT_TRUE(result.success);
    if (expected[i].payoutId != 0)
      EXPECT_EQ(result.selectedPayout->PayoutId(), expected[i].payoutId);
    EXPECT_EQ(result.payoutPool.size(), 2u);
    const auto reported = Reported();
    ASSERT_EQ(reported.size(), i + 1) << "one event for each play, the service's own";
    EXPECT_EQ(reported.back()->isFree, expected[i].free);
    EXPECT_EQ(reported.back()->selectedPayoutId, result.selectedPayout->PayoutId());
  }
  EXPECT_EQ(currencies->GetUserCurrency(kGems)->Amount(), gems - 5) << "only the third paid";
  // The plays are in the record that the device keeps, until the server's next one replaces it.
  const auto kept = As<MysteryBoxUserDataMessage>(Context().GetCachedMessage("TestBoxPlays"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->numFreeTimesPlayed, 2);
  EXPECT_EQ(kept->numPaidTimesPlayed, 1);
  EXPECT_GE(kept->lastFreePlay, TimeUtils::Now() - 1) << "the second play's time";

  // The first manager of a type stays; type 0 has none.
  MysteryBoxManagerFactory::RegisterManager(manager);
  MysteryBoxManagerFactory::RegisterManager(New<Tarnix::MysteryBox::MysteryBoxManager>(
      9, rules, plays, Core::UserInfo::Instance(), Core::SharedConstants::Instance(),
      Currency::CurrencyManagerFactory::GetCurrencyManager(),
      Core::ChangeEventControllerLocator::Get()));
  EXPECT_EQ(MysteryBoxManagerFactory::GetManager(9), manager);
  EXPECT_FALSE(MysteryBoxManagerFactory::GetManager(0)->PlayMysteryBox().success);
  manager->Dispose();
}

// Plays counted while there was no record are the device's alone until a record comes; once one
// has come, or the record went, as with another account, they count no more.
TEST_F(TwoKeyMysteryBoxTest, PlaysCountedWithoutARecordGoWhenARecordComesOrGoes) {
  StartClient();
  ASSERT_FALSE(plays->HasData());
  const auto countWithoutARecord = [&] {
    plays->SetNumFreeTimesPlayed(3);
    plays->SetNumPaidTimesPlayed(4);
    plays->SetLastFreePlay(500);
    EXPECT_EQ(plays->NumFreeTimesPlayed(), 3) << "kept meanwhile";
  };
  countWithoutARecord();
  DeliverModels({{"TestBoxPlays", New<MysteryBoxUserDataMessage>()}});
  ASSERT_TRUE(plays->HasData());
  DeliverModels({{"TestBoxPlays", nullptr}});
  ASSERT_FALSE(plays->HasData());
  EXPECT_EQ(plays->NumFreeTimesPlayed(), 0);
  EXPECT_EQ(plays->NumPaidTimesPlayed(), 0);
  EXPECT_EQ(plays->LastFreePlay(), 0);
}

// The game's box keeps its rules and plays in one record: when the record goes, as with another
// account, nothing of the last one stays, and the change is announced as a record's would be.
TEST_F(TwoKeyMysteryBoxTest, AGoneRecordOfTheGamesBoxLeavesNoRulesOrPlaysOfTheLast) {
  StartClient();
  int rulesHeard = 0;
  int playsHeard = 0;
  box->MysteryBoxDataUpdated() +=
      Closure([&](Tarnix::MysteryBox::IMysteryBoxDataProvider&) { ++rulesHeard; });
  box->MysteryBoxUserDataUpdated() +=
      Closure([&](Tarnix::MysteryBox::IMysteryBoxUserDataProvider&) { ++playsHeard; });
  auto data = New<MysteryBoxDataMessage>();
  data->mysteryBoxId = 9;
  data->numFreeTrials = 2;
  data->numFreeTimesPlayed = 3;
  data->freePayouts = {New<MysteryBoxPayoutMessage>()};
  data->paidPayouts = {New<MysteryBoxPayoutMessage>()};
  DeliverModels({{"TestAppBox", data}});
  ASSERT_EQ(box->MysteryBoxId(), 9);
  DeliverModels({{"TestAppBox", nullptr}});
  EXPECT_FALSE(box->HasData());
  EXPECT_EQ(box->MysteryBoxId(), 0);
  EXPECT_EQ(box->NumFreeTrials(), 0);
  EXPECT_TRUE(box->FreePayouts().empty());
  EXPECT_TRUE(box->PaidPayouts().empty());
  EXPECT_EQ(box->NumFreeTimesPlayed(), 0);
  EXPECT_EQ(rulesHeard, 2);
  EXPECT_EQ(playsHeard, 2);
  // Plays counted while there is none go when the key is cleared again.
  box->SetNumFreeTimesPlayed(3);
  DeliverModels({{"TestAppBox", nullptr}});
  EXPECT_EQ(box->NumFreeTimesPlayed(), 0);
}

TEST(AppMysteryBoxChangeEventModifierTest, TakesOutThePlayItWasGivenAndLeavesWhatCameBefore) {
  using ServicePlay = Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;
  // An earlier modifier's event stands before the play in the list.
  const auto earlier = New<ServicePlay>(7, 70, false);
  const auto play = New<ServicePlay>(1, 9, true);
  std::vector<Ref<IChangeEvent>> sent{earlier, play};
  const auto made = New<AppMysteryBoxChangeEventModifier>()->HandleChangeEventWillBeSent(
      Rewards::DescriptorList{}, *play, sent);

  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Identity(), earlier.Identity()) << "what came before stays";
  EXPECT_EQ(sent[1].Identity(), made.Identity());
  const auto game = As<ChangeEvents::PlayMysteryBoxChangeEventMessage>(sent[1]);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->mysteryBoxId, 1);
  EXPECT_EQ(game->selectedPayoutId, 9);
  EXPECT_TRUE(game->isFree);
}

// A box type hashes as its id, and two of one id are equal.
TEST(MysteryBoxTypeTest, HashesAndComparesAsItsId) {
  using Tarnix::MysteryBox::MysteryBoxType;
  for (const int id : {0, 1, -3, 1 << 30}) {
    EXPECT_EQ(std::hash<MysteryBoxType>()(MysteryBoxType(id)), std::hash<int>()(id));
    EXPECT_EQ(MysteryBoxType(id), MysteryBoxType(id));
  }
  EXPECT_NE(MysteryBoxType(1), MysteryBoxType::Invalid);
}

}  // namespace
}  // namespace Tarnix::Game::MysteryBox
