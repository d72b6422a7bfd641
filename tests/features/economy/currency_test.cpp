#include <chrono>
#include <climits>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "debug/cheat_views.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "features/economy/currency/currency_display_values.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_reward.h"
#include "platform/tracking/iap_tracker.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "server/features/player.h"
#include "server/features/wallet.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/let_go.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Currency {
namespace {

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kKeys = 4;

using Lines = std::vector<std::pair<int, int64_t>>;

Ref<GameCurrencyAmountGroupMessage> Group(const Lines& lines, bool requireAll = true) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = requireAll;
  for (const auto& [id, amount] : lines)
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(id, amount));
  return group;
}

Lines LinesOf(const AmountList& amounts) {
  Lines lines;
  for (const auto& amount : amounts) lines.emplace_back(amount->CurrencyId(), amount->Amount());
  return lines;
}

class Offset final : public AmountHook {
 public:
  explicit Offset(int64_t by) : _by(by) {}
  int64_t GetValue(const ICurrencyAmount&, int64_t baseValue) override { return baseValue + _by; }

 private:
  int64_t _by;
};

class CurrencyTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<CurrencyManager>();
    manager->InitGameContextModel(context);
    CurrencyManagerFactory::SetCurrencyManager(manager);
  }

  static ICurrencyManager& Manager() { return *CurrencyManagerFactory::GetCurrencyManager(); }
  static int64_t Balance(int id) { return Manager().GetUserCurrency(id)->Amount(); }
};

TEST_F(CurrencyTest, CostsAddAndMultiplyIntoNewCostsWithTheirHooksBakedIn) {
  const GameCurrencyCost cost(Group({{1, 60}, {2, 55}}));
  AddHookToCurrencyAmounts(cost, New<Offset>(-20));
  AddHookToCurrencyAmounts(cost, New<Offset>(-30));

  const auto sum = cost.AddCost(GameCurrencyCost(Group({{1, 3}, {3, 2}, {1, -4}})));
  EXPECT_EQ(LinesOf(sum->CurrencyAmounts()), (Lines{{1, 13}, {2, 5}, {3, 2}, {1, -4}}));
  EXPECT_TRUE(EqualsCost(*cost.AddCost(GameCurrencyCost(1, 3, false)), cost));
  EXPECT_EQ(LinesOf(cost.MultiplyCost(3)->CurrencyAmounts()), (Lines{{1, 30}, {2, 15}}));
  EXPECT_EQ(LinesOf(cost.CurrencyAmounts()), (Lines{{1, 10}, {2, 5}}));
  EXPECT_TRUE(EqualsCost(GameCurrencyCost(Group({{1, 5}, {1, 5}})), GameCurrencyCost(1, 10, true)));
  EXPECT_FALSE(EqualsCost(GameCurrencyCost(Group({{1, INT64_MAX}, {1, INT64_MAX}})),
                          GameCurrencyCost(1, -2, true)));
  EXPECT_EQ(ToMessage(cost.Clone())->currencyAmounts[0]->amount, 10);
}

// Two prices of many currencies from a reply compare in time with their length, sums looked up
// by currency, where matching them up compared every line with every other; the sums still decide.
TEST_F(CurrencyTest, PricesOfManyCurrenciesCompareInTimeWithTheirLength) {
  constexpr int kLines = 60000;
  Lines lines;
  Lines reversed;
  for (int i = 1; i <= kLines; ++i) {
    lines.push_back({i, i});
    reversed.push_back({kLines + 1 - i, kLines + 1 - i});
  }
  const GameCurrencyCost cost(Group(lines));
  const GameCurrencyCost same(Group(reversed));
  reversed.back().second += 1;
  const GameCurrencyCost other(Group(reversed));

  const auto started = Tarnix::Testing::WorkClock::now();
  EXPECT_TRUE(EqualsCost(cost, same));
  EXPECT_FALSE(EqualsCost(cost, other));
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - started, std::chrono::seconds(2));

  EXPECT_FALSE(
      EqualsCost(GameCurrencyCost(Group({{1, 5}, {2, 5}})), GameCurrencyCost(1, 10, true)));
  EXPECT_FALSE(EqualsCost(GameCurrencyCost(Group({{1, 5}})), GameCurrencyCost(2, 5, true)));
  EXPECT_FALSE(EqualsCost(GameCurrencyCost(1, 5, false), GameCurrencyCost(1, 5, true)));
  EXPECT_TRUE(EqualsCost(GameCurrencyCost(Group({{2, 1}, {1, 5}, {2, 1}})),
                         GameCurrencyCost(Group({{1, 5}, {2, 2}}))));
}

// Rewards add into a new reward: a gain joins the first line of its currency, and a line that no
// line can gain (a new currency, or less than nothing) is a line of its own. Only a cost decides
// whether the wire's group needs all of its lines.
TEST_F(CurrencyTest, RewardsAddIntoNewRewardsAndOnlyACostSetsRequireAll) {
  const GameCurrencyReward reward(Group({{1, 10}, {2, 5}}));
  const GameCurrencyReward added(Group({{1, 3}, {3, 2}, {1, -4}}));
  const auto sum = reward.AddReward(added);
  EXPECT_EQ(LinesOf(sum->CurrencyAmounts()), (Lines{{1, 13}, {2, 5}, {3, 2}, {1, -4}}));
  EXPECT_EQ(LinesOf(reward.CurrencyAmounts()), (Lines{{1, 10}, {2, 5}}));
  EXPECT_EQ(LinesOf(added.CurrencyAmounts()), (Lines{{1, 3}, {3, 2}, {1, -4}}));
  // Two lines of a new currency make one in the sum; the reward that brought them keeps both, and
  // so does the server's message that it was read from.
  const auto twice = Group({{3, 2}, {3, 4}});
  const GameCurrencyReward addedTwice(twice);
  EXPECT_EQ(LinesOf(reward.AddReward(addedTwice)->CurrencyAmounts()),
            (Lines{{1, 10}, {2, 5}, {3, 6}}));
  EXPECT_EQ(LinesOf(addedTwice.CurrencyAmounts()), (Lines{{3, 2}, {3, 4}}));
  EXPECT_EQ(twice->currencyAmounts[0]->amount, 2);
  const GameCurrencyCost price(Group({{1, 10}}));
  const GameCurrencyCost extras(twice);
  EXPECT_EQ(LinesOf(price.AddCost(extras)->CurrencyAmounts()), (Lines{{1, 10}, {3, 6}}));
  EXPECT_EQ(LinesOf(extras.CurrencyAmounts()), (Lines{{3, 2}, {3, 4}}));
  EXPECT_FALSE(IsValid(NullCurrencyReward::Instance()->AddReward(reward)));
  EXPECT_FALSE(IsValid(GameCurrencyReward::CreateGameCurrencyReward(nullptr)));

  EXPECT_FALSE(ContainsCurrency(GameCurrencyReward(1, 0), 1));
  EXPECT_TRUE(ContainsCurrency(GameCurrencyReward(1, 1), 1));
  EXPECT_TRUE(ContainsCurrencyId(*Group({{1, 0}}), 1));
  EXPECT_FALSE(IsValid(GetSingularCurrencyAmount(reward)));
  EXPECT_EQ(GetSingularCurrencyAmount(GameCurrencyReward(2, 7))->Amount(), 7);

  const auto group = Group({{4, 1}}, true);
  InitializeFromICurrencyReward(*group, New<GameCurrencyReward>(Group({{1, 2}})));
  EXPECT_TRUE(group->requireAll);
  EXPECT_EQ(group->currencyAmounts.size(), 1u);
  const auto cost = New<GameCurrencyCost>(Group({{1, 100}}, false));
  AddHookToCurrencyAmounts(*cost, New<Offset>(-20));
  InitializeFromICurrencyCost(*group, cost);
  EXPECT_FALSE(group->requireAll);
  EXPECT_EQ(group->currencyAmounts[0]->amount, 80);
  InitializeFromICurrencyCost(*group, nullptr);
  EXPECT_EQ(group->currencyAmounts[0]->amount, 80);
}

/// A line that counts how often it is asked whether it can gain.
class CountedLine final : public ICurrencyAmount {
 public:
  CountedLine(int currencyId, int64_t amount, int& asked)
      : _line(New<GameCurrencyAmount>(currencyId, amount)), _asked(asked) {}

  AmountHooks& AmountHookList() override { return _line->AmountHookList(); }
  Ref<AmountHook> GainHook() const override { return _line->GainHook(); }
  void SetGainHook(Ref<AmountHook> hook) override { _line->SetGainHook(std::move(hook)); }
  int CurrencyId() const override { return _line->CurrencyId(); }
  int64_t Amount() const override { return _line->Amount(); }
  bool CanSpend(const ICurrencyAmount& spent) const override { return _line->CanSpend(spent); }
  bool Spend(const ICurrencyAmount& spent) override { return _line->Spend(spent); }
  bool CanGain(const ICurrencyAmount& gained) const override {
    ++_asked;
    return _line->CanGain(gained);
  }
  bool Gain(const ICurrencyAmount& gained) override { return _line->Gain(gained); }

 private:
  Ref<GameCurrencyAmount> _line;
  int& _asked;
};

// Two groups of many currencies from a reply add in time with their lengths: each added line is
// offered to the lines of its own currency alone, where every line was asked of every other.
TEST_F(CurrencyTest, GroupsOfManyCurrenciesAddInTimeWithTheirLength) {
  constexpr int kLines = 3000;
  int asked = 0;
  AmountList own;
  AmountList added;
  for (int i = 1; i <= kLines; ++i) {
    own.push_back(New<CountedLine>(i, 1, asked));
    added.push_back(New<CountedLine>(kLines + i, 1, asked));
  }
  added.push_back(New<GameCurrencyAmount>(7, 5));
  added.push_back(New<GameCurrencyAmount>(kLines + 1, 2));  // into a line that came with the group
  added.push_back(New<GameCurrencyAmount>(7, -3));

  const AmountList sum = CombineAmountList(own, added);
  EXPECT_LE(asked, 2 * kLines) << "each line was asked of each other";
  ASSERT_EQ(sum.size(), 2u * kLines + 1);
  EXPECT_EQ(sum[6]->Amount(), 6);
  EXPECT_EQ(sum[kLines]->Amount(), 3);
  EXPECT_EQ(added[0]->Amount(), 1) << "the added line that was gained into is copied first";
  EXPECT_EQ(LinesOf({sum.back()}), (Lines{{7, -3}}));
}

// A gain past the largest amount stops there, as the server's does, never turning a balance into
// a debt; a price multiplied stays at the end of the range, never a bargain.
TEST_F(CurrencyTest, GainsAndProductsPastTheLargestAmountStayAtTheEnd) {
  GameCurrencyAmount balance(1, INT64_MAX - 1);
  EXPECT_TRUE(balance.Gain(GameCurrencyAmount(1, 2)));
  EXPECT_EQ(balance.Amount(), INT64_MAX);
  EXPECT_TRUE(balance.Gain(GameCurrencyAmount(1, INT64_MAX)));
  EXPECT_EQ(balance.Amount(), INT64_MAX);
  const GameCurrencyCost cost(Group({{1, INT64_MAX}, {2, INT64_MIN}}));
  EXPECT_EQ(LinesOf(cost.MultiplyCost(2)->CurrencyAmounts()),
            (Lines{{1, INT64_MAX}, {2, INT64_MIN}}));
}

TEST_F(CurrencyTest, AHookedBalanceNeverStoresLessThanNothing) {
  GameCurrencyAmount balance(1, 5);
  balance.AmountHookList().AddHook(New<Offset>(10));
  EXPECT_FALSE(balance.Spend(GameCurrencyAmount(2, 1)));
  EXPECT_FALSE(balance.Spend(GameCurrencyAmount(1, -1)));
  EXPECT_TRUE(balance.Spend(GameCurrencyAmount(1, 12)));
  EXPECT_EQ(balance.Amount(), 10);
}

TEST_F(CurrencyTest, ANullAmountRefusesEverythingAndKeepsItsOneGainHook) {
  const Ref<ICurrencyAmount> none = NullCurrencyAmount::Instance();
  const Ref<AmountHook> hook = none->GainHook();
  none->SetGainHook(New<Offset>(5));
  EXPECT_EQ(none->GainHook(), hook);
  EXPECT_EQ(hook->GetValue(*none, 3), 3);
  GameCurrencyAmount coins(kCoins, 5);
  EXPECT_FALSE(none->Gain(coins));
  EXPECT_FALSE(none->Spend(coins));
  EXPECT_EQ(none->Amount(), 0);
}

TEST_F(CurrencyTest, ACostIsPaidWholeOrNotAtAll) {
  StartClient();
  const auto changes = std::make_shared<int>(0);
  Manager().OnUserCurrencyChanged() += Closure([changes](const OrderedSet<int>&) { ++*changes; });
  ASSERT_EQ(Balance(kKeys), 5);

  EXPECT_FALSE(Manager().SpendAllCurrency(GameCurrencyCost(Group({{kKeys, 3}, {kKeys, 3}}))));
  EXPECT_FALSE(Manager().SpendAllCurrency(GameCurrencyCost(Group({{kCoins, 1}, {kKeys, 6}}))));
  EXPECT_FALSE(Manager().SpendAllCurrency(GameCurrencyCost(kKeys, 1, false)));
  EXPECT_FALSE(Manager().SpendCurrency(GameCurrencyCost(kKeys, 1, true), kKeys));
  EXPECT_EQ(*changes, 0);

  EXPECT_TRUE(Manager().SpendAllCurrency(GameCurrencyCost(Group({{kKeys, 2}, {kKeys, 2}}))));
  EXPECT_TRUE(
      Manager().SpendCurrency(GameCurrencyCost(Group({{kGems, 9999}, {kKeys, 1}}, false)), kKeys));
  EXPECT_EQ(Balance(kKeys), 0);
  EXPECT_EQ(*changes, 2);
}

// At its end, as when the game's models are cleaned up for the next start, a manager answers a late
// caller as one that has heard nothing: no catalogue, no balance to show or to spend from.
TEST_F(CurrencyTest, AManagerAtItsEndAnswersFromNothingItHeard) {
  StartClient();
  const Ref<ICurrencyManager> manager = CurrencyManagerFactory::GetCurrencyManager();
  ASSERT_EQ(Balance(kKeys), 5);
  ASSERT_FALSE(manager->GetAvailableCurrencies().empty());

  Cast<CurrencyManager>(manager)->Dispose();
  EXPECT_FALSE(IsValid(manager->GetUserCurrency(kKeys)));
  EXPECT_TRUE(manager->GetUserCurrencyList().empty());
  EXPECT_TRUE(manager->GetAvailableCurrencies().empty());
  EXPECT_TRUE(Is<NullCurrency>(manager->GetCurrency(kKeys)));
  EXPECT_FALSE(manager->SpendAllCurrency(GameCurrencyCost(kKeys, 1, false)));
}

// A listener of the balances or of the manager's change that throws is reported: the listeners
// after it still hear, a spend or gain still answers its caller, and a new manager is still
// installed.
TEST_F(CurrencyTest, AListenerThatThrowsStopsNeitherTheOthersNorTheChangeItHears) {
  StartClient();
  Testing::ExpectLoggedError("broken");
  const Ref<ICurrencyManager> manager = CurrencyManagerFactory::GetCurrencyManager();
  int heard = 0;
  Subscriptions listeners;
  listeners += manager->OnUserCurrencyChanged().Subscribe(
      Closure([](const OrderedSet<int>&) { throw InvalidOperationError("broken"); }));
  listeners +=
      manager->OnUserCurrencyChanged().Subscribe(Closure([&](const OrderedSet<int>&) { ++heard; }));
  const int64_t before = Balance(kCoins);
  EXPECT_TRUE(manager->GainCurrency(GameCurrencyAmount(kCoins, 10)));
  EXPECT_TRUE(manager->SpendCurrency(GameCurrencyCost(Group({{kCoins, 4}}, false)), kCoins));
  EXPECT_TRUE(manager->SpendAllCurrency(GameCurrencyCost(Group({{kCoins, 1}}))));
  EXPECT_EQ(Balance(kCoins), before + 5);
  EXPECT_EQ(heard, 3);

  using Managers = const Ref<ICurrencyManager>&;
  int told = 0;
  Subscriptions changes;
  changes += CurrencyManagerFactory::OnCurrencyManagerChanged->Subscribe(
      Closure([](Managers, Managers) { throw InvalidOperationError("broken"); }));
  changes += CurrencyManagerFactory::OnCurrencyManagerChanged->Subscribe(
      Closure([&](Managers, Managers) { ++told; }));
  const Ref<ICurrencyManager> pretend = New<NullCurrencyManager>();
  CurrencyManagerFactory::SetCurrencyManager(pretend);
  EXPECT_EQ(CurrencyManagerFactory::GetCurrencyManager(), pretend);
  EXPECT_EQ(told, 1);
  changes.Clear();
  CurrencyManagerFactory::SetCurrencyManager(manager);

  // The legacy kinds tell of cash and of favor in turn, each whatever the other's listeners do.
  using enum CurrencyType;
  LegacyToFlexibleCurrencyManager flexible;
  std::vector<CurrencyType> legacyHeard;
  Subscriptions legacyListeners;
  legacyListeners += flexible.OnUserCurrencyChanged().Subscribe(
      Closure([](CurrencyType) { throw InvalidOperationError("broken"); }));
  legacyListeners += flexible.OnUserCurrencyChanged().Subscribe(
      Closure([&](CurrencyType type) { legacyHeard.push_back(type); }));
  const auto constants = Core::SharedConstants::Instance();
  EXPECT_TRUE(manager->GainCurrency(GameCurrencyReward(
      Group({{constants->CashCurrencyId(), 1}, {constants->FavorCurrencyId(), 1}}))));
  EXPECT_EQ(legacyHeard, (std::vector{CASH, FAVORPOINTS}));
  const auto legacy = LegacyCurrencyManagerFactory::GetCurrencyManager();
  legacyListeners += legacy->OnUserCurrencyChanged().Subscribe(
      Closure([](CurrencyType) { throw InvalidOperationError("broken"); }));
  const int cash = Core::UserInfo::Instance()->Cash();
  legacy->AddCurrency(100, CASH);
  EXPECT_TRUE(legacy->SpendCurrency(40, CASH));
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), cash + 60);
  flexible.Dispose();
}

// A price reads as its amount with the thousands grouped, or as free when it asks for nothing (or
// less); only a price of one currency has a single name, icon and amount to show, and one that
// lists none, or two, shows nothing rather than the first.
TEST_F(CurrencyTest, APriceReadsAsItsAmountOrAsFreeAndOnlyAOneLinePriceAsASingleAmount) {
  StartClient();
  EXPECT_EQ(GetFormattedAmountString(GameCurrencyAmount(kCoins, 1234567)), "1,234,567");
  EXPECT_EQ(GetFormattedAmountString(GameCurrencyAmount(kCoins, 0)), "Free");
  EXPECT_EQ(GetFormattedAmountString(GameCurrencyAmount(kCoins, -5)), "Free");

  const GameCurrencyCost one(kGems, 2500, true);
  EXPECT_EQ(GetSingularFormattedAmountString(one, "n0"), "2,500");
  EXPECT_EQ(GetSingularCurrencyName(one), GetCurrencyName(GameCurrencyAmount(kGems, 1)));
  EXPECT_FALSE(GetSingularCurrencyName(one).empty());
  EXPECT_FALSE(GetSingularCurrencyThumbnail(one).empty());
  for (const GameCurrencyCost& cost :
       {GameCurrencyCost(Group({{kCoins, 5}, {kGems, 5}})), GameCurrencyCost(Group({}))}) {
    EXPECT_EQ(GetSingularFormattedAmountString(cost, "n0"), "");
    EXPECT_EQ(GetSingularCurrencyName(cost), "");
    EXPECT_EQ(GetSingularCurrencyThumbnail(cost), "");
  }
  EXPECT_TRUE(ContainsCurrency(GameCurrencyCost(Group({{kCoins, 0}})), kCoins));
  EXPECT_EQ(ToString(GameCurrencyCost(Group({{kCoins, 10}, {kGems, 2}})).CurrencyAmounts()),
            GetCurrencyName(GameCurrencyAmount(kCoins, 1)) + ":10," +
                GetCurrencyName(GameCurrencyAmount(kGems, 1)) + ":2");
  EXPECT_EQ(GetCurrencyName(GameCurrencyAmount(999, 1)), "Empty Currency");
}

TEST_F(CurrencyTest, EveryCurrencyHasARowSoThatFreeIsAffordable) {
  StartClient();
  ASSERT_FALSE(Manager().GetAvailableCurrencies().empty());
  for (const auto& currency : Manager().GetAvailableCurrencies()) {
    EXPECT_TRUE(
        Manager().CheckIfUserCanAffordAll(GameCurrencyCost(currency->CurrencyId(), 0, true)));
  }
  EXPECT_FALSE(Manager().CheckIfUserCanAffordAll(GameCurrencyCost(999, 0, true)));
  EXPECT_EQ(Manager().GetFavorExchangeRateForCurrencyAtLevel(kCoins, 0), 0);
  EXPECT_EQ(Manager().GetFavorExchangeRateForCurrencyAtLevel(kCoins, 9), 100);
  EXPECT_EQ(Manager().GetFavorExchangeRateForCurrencyAtLevel(kCoins, 10), 125);
}

TEST_F(CurrencyTest, GainsReachTheOfflineCacheUntilTheServerReplacesThem) {
  StartClient();
  EXPECT_FALSE(
      Manager().GainCurrency(GameCurrencyReward(Group({{kCoins, -5}, {999, 50}, {kKeys, 1}}))));
  Core::GameContextController::SaveAllDataToOfflineCache();
  RestartEngine();

  ASSERT_TRUE(StartOffline());
  EXPECT_EQ(Balance(999), 50);
  EXPECT_EQ(Balance(kKeys), 6);
  ASSERT_TRUE(LogIn());
  EXPECT_FALSE(IsValid(Manager().GetUserCurrency(999)));
  EXPECT_EQ(Balance(kKeys), 5);
}

TEST_F(CurrencyTest, LegacyKindsLiveInTheUserRecordOrMapToTheCatalogue) {
  using enum CurrencyType;
  StartClient();
  const auto legacy = LegacyCurrencyManagerFactory::GetCurrencyManager();
  legacy->AddCurrency(100, CASH);
  EXPECT_FALSE(legacy->SpendCurrency(101, CASH));
  EXPECT_FALSE(legacy->SpendCurrency(-1, CASH));
  EXPECT_TRUE(legacy->SpendCurrency(40, CASH));
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), 60);
  legacy->AddCurrency(-70, CASH);
  EXPECT_EQ(legacy->CurrencyMissing(5, CASH), 5);
  // A record spoiled to the foot of the range lacks more than an int holds, never nothing.
  Core::UserInfo::Instance()->SetCash(INT_MIN);
  EXPECT_EQ(legacy->CurrencyMissing(1, CASH), INT_MAX);
  Core::UserInfo::Instance()->SetCash(0);

  LegacyToFlexibleCurrencyManager flexible;
  const int64_t gems = Balance(kGems);
  EXPECT_TRUE(flexible.SpendCurrency(5, FAVORPOINTS));
  EXPECT_EQ(Balance(kGems), gems - 5);

  // A 64-bit balance past an int's reach reads as the most an int holds, and lacks nothing.
  Manager().GainCurrency(GameCurrencyReward(Group({{kGems, int64_t{1} << 32}})));
  EXPECT_EQ(flexible.CurrencyAmount(FAVORPOINTS), INT_MAX);
  EXPECT_LT(flexible.CurrencyMissing(100, FAVORPOINTS), 0);
  EXPECT_EQ(Rewards::CurrencyReward(kGems, int64_t{1} << 33).Count(), INT32_MAX);
}

TEST_F(CurrencyTest, TheServersWalletRefusesWhatCannotBePaid) {
  using namespace Server;
  server.WithPlayer([](Call& call) {
    EXPECT_THROW(Wallet::Charge(call, kKeys, 6), Refusal);
    EXPECT_THROW(Wallet::Charge(call, kKeys, -1), Refusal);
    EXPECT_THROW(Wallet::Grant(call, 999, 1), Refusal);
    EXPECT_THROW(Wallet::Grant(call, kKeys, -1), Refusal);
    Wallet::Charge(call, Group({{kKeys, 2}, {kKeys, 3}}));
    EXPECT_EQ(Wallet::Balance(call, kKeys), 0);
    // A grant past the largest amount stops there, as the client's gain does, and so does the
    // experience.
    Wallet::Grant(call, kKeys, INT64_MAX - 1);
    Wallet::Grant(call, kKeys, 5);
    EXPECT_EQ(Wallet::Balance(call, kKeys), INT64_MAX);
    call.User().experience = INT64_MAX - 1;
    GainExperience(call, 5);
    EXPECT_EQ(call.User().experience, INT64_MAX);
    EXPECT_THROW(GainExperience(call, -1), Refusal);
  });
}

// Each of these hears a static or long-lived event of its own accord. Let go without its Dispose,
// it still goes with its last holder, and what it subscribed to reaches nothing after.
TEST_F(CurrencyTest, ManagersAndLabelModelsLetGoWithoutTheirDisposeGoWithTheirLastHolder) {
  StartClient();
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForCurrencyId(kCoins);
  const auto initialized = [](CurrencyInventoryModelType type) {
    auto model = ICurrencyInventoryLabelModel::Create(type, kCoins);
    model->Initialize();
    return Ref<Core::IDisposable>(model);
  };
  Testing::ExpectEachGoesWhenLetGo<Core::IDisposable>({
      {"manager",
       [&] {
         auto manager = New<CurrencyManager>();
         manager->InitGameContextModel(Context());
         return Ref<Core::IDisposable>(manager);
       }},
      {"legacy manager", [] { return Ref<Core::IDisposable>(New<LegacyCurrencyManager>()); }},
      {"legacy to flexible",
       [] { return Ref<Core::IDisposable>(New<LegacyToFlexibleCurrencyManager>()); }},
      {"label model on the manager",
       [&] { return initialized(CurrencyInventoryModelType::CurrencyManager); }},
      {"label model on the display value",
       [&] { return initialized(CurrencyInventoryModelType::DisplayValue); }},
  });
  ASSERT_TRUE(Manager().GainCurrency(GameCurrencyAmount(kCoins, 5)));
  Core::DisplayValueRegistry::AdjustDisplayValue<int64_t>(
      Core::DisplayValueRegistryExtensions::GetKeyForCurrencyId(kCoins), 1);
  Core::GameContextController::OnGameContextUpdated().Invoke(
      Core::GameContextData{{CurrencyManager::kUserCurrencyListPropertyName, std::string()}});
}

class LabelTaps final : public ICurrencyInventoryLabelViewControllerDelegate {
 public:
  void HandleLabelTapped(int index) override { taps.push_back(index); }
  std::vector<int> taps;
};

// The label of a row of currencies, as the auto-start confirmation loads it: it follows its own
// currency's balance and the server's replacement of all balances, and nothing else.
TEST_F(CurrencyTest, AnInventoryLabelFollowsItsOwnBalanceOnly) {
  StartClient();
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto taps = New<LabelTaps>();
  const auto controller = New<CurrencyInventoryLabelViewController>();
  controller->Configure(
      {.parentObject = row, .index = 2, .currencyId = kCoins, .controllerDelegate = taps});
  controller->Present();
  Testing::RunFrames(3);
  const Ref<CurrencyInventoryLabel> label = row->GetComponentInChildren<CurrencyInventoryLabel>();
  ASSERT_TRUE(label);
  const Ref<UI::FontController> amount = label->GetComponentInChildren<UI::FontController>();

  // Configured with no formatting of its own, it keeps the authored grouping.
  ASSERT_TRUE(Manager().GainCurrency(GameCurrencyAmount(kCoins, 1'234'567 - Balance(kCoins))));
  EXPECT_EQ(amount->Text(), "1,234,567");

  amount->SetText("untouched");
  ASSERT_TRUE(Manager().GainCurrency(GameCurrencyAmount(kGems, 3)));
  EXPECT_EQ(amount->Text(), "untouched");
  Core::GameContextController::OnGameContextUpdated().Invoke(
      Core::GameContextData{{CurrencyManager::kUserCurrencyListPropertyName, std::string()}});
  EXPECT_EQ(amount->Text(), "1,234,567");

  label->OnLabelTapped();
  EXPECT_EQ(taps->taps, std::vector<int>{2});

  // Given another currency, a started label shows it at once.
  label->SetCurrencyId(kGems);
  EXPECT_EQ(amount->Text(), ToText(Balance(kGems), "n0"));
  label->SetCurrencyId(0);
  amount->SetText("none");
  ASSERT_TRUE(Manager().GainCurrency(GameCurrencyAmount(kGems, 3)));
  EXPECT_EQ(amount->Text(), "none");

  controller->Dismiss();
  Testing::RunFrames();
  EXPECT_FALSE(row->GetComponentInChildren<CurrencyInventoryLabel>());
}

// A label back in its pool forgets the row that had it: a tap reaches nobody, and the row's
// controller (with the dialog behind it) isn't kept alive by it.
TEST_F(CurrencyTest, AnInventoryLabelBackInItsPoolForgetsItsRow) {
  StartClient();
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto taps = New<LabelTaps>();
  auto controller = New<CurrencyInventoryLabelViewController>();
  controller->Configure(
      {.parentObject = row, .index = 1, .currencyId = kCoins, .controllerDelegate = taps});
  controller->Present();
  Testing::RunFrames(3);
  const Ref<CurrencyInventoryLabel> label = row->GetComponentInChildren<CurrencyInventoryLabel>();
  ASSERT_TRUE(label);

  controller->Dismiss();
  ASSERT_FALSE(label->Owner().IsDoomed()) << "pooled, not destroyed";
  const Weak<CurrencyInventoryLabelViewController> dismissed(controller);
  controller = nullptr;
  Testing::RunFrames(2);
  EXPECT_FALSE(dismissed.Lock());
  label->OnLabelTapped();
  EXPECT_TRUE(taps->taps.empty());
}

// The wallet's counter shows what the player has seen arrive: a reward on its way is held back
// from it even though the balance already holds it.
TEST_F(CurrencyTest, ADisplayValueCounterLagsTheBalanceWhileARewardIsOnItsWay) {
  StartClient();
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForCurrencyId(kCoins);
  const Ref<SceneObject> counter = Instantiate(*Resources::Load<SceneObject>("currency_counter"));
  Testing::RunFrames();
  const Ref<UI::FontController> amount = counter->GetComponentInChildren<UI::FontController>();
  const int64_t before = Balance(kCoins);
  EXPECT_EQ(amount->Text(), ToText(before, "n0"));

  ASSERT_TRUE(Manager().GainCurrency(GameCurrencyAmount(kCoins, 1000)));
  Core::DisplayValueRegistry::AdjustDisplayValue<int64_t>(
      Core::DisplayValueRegistryExtensions::GetKeyForCurrencyId(kCoins), -1000);
  EXPECT_EQ(Balance(kCoins), before + 1000);
  EXPECT_EQ(amount->Text(), ToText(before, "n0"));

  Core::DisplayValueRegistry::AdjustDisplayValue<int64_t>(
      Core::DisplayValueRegistryExtensions::GetKeyForCurrencyId(kCoins), 1000);
  EXPECT_EQ(amount->Text(), ToText(before + 1000, "n0"));
}

// A reload of the game context installs another manager: the counter registered before it shows
// the balance that the new one holds and hears it change.
TEST_F(CurrencyTest, ACounterFollowsTheManagerInstalledSinceItsRegistration) {
  StartClient();
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForCurrencyId(kCoins);
  const Ref<SceneObject> counter = Instantiate(*Resources::Load<SceneObject>("currency_counter"));
  Testing::RunFrames();
  const Ref<UI::FontController> amount = counter->GetComponentInChildren<UI::FontController>();
  const Ref<ICurrencyManager> first = CurrencyManagerFactory::GetCurrencyManager();

  const auto reloaded = New<CurrencyManager>();
  reloaded->InitGameContextModel(Context());
  CurrencyManagerFactory::SetCurrencyManager(reloaded);
  ASSERT_TRUE(reloaded->GainCurrency(GameCurrencyAmount(kCoins, 1000)));
  Testing::RunFrames();
  EXPECT_EQ(amount->Text(), ToText(Balance(kCoins), "n0"));

  // Back to the first, whose balance the reload's gain didn't reach: it shows at once.
  CurrencyManagerFactory::SetCurrencyManager(first);
  Testing::RunFrames();
  EXPECT_EQ(amount->Text(), ToText(first->GetUserCurrency(kCoins)->Amount(), "n0"));
  reloaded->Dispose();
}

// A store step by cost reports the cost's one amount, at the end of an int's range when it lies
// beyond; a cost of several currencies has no one amount to report.
TEST_F(CurrencyTest, APurchaseByCostReportsItsOneAmountAtMostTheLargestInt) {
  std::vector<Testing::TrackedRow> rows;
  QzLog::QzLogger::SetInstance(
      New<Testing::TrackingRecorder<QzLog::QzLogIAPTracker, QzLog::QzLogIAPTrackData>>(
          QzLog::QzLogger::CAT_IAP, rows));
  QzLog::QzLogIAPTracker::TrackPurchase("Store", GameCurrencyCost(Group({{kGems, 1LL << 32}})),
                                        true);
  QzLog::QzLogIAPTracker::TrackPurchase("Store", GameCurrencyCost(Group({{kGems, -(1LL << 32)}})),
                                        false, 7);
  QzLog::QzLogIAPTracker::TrackPurchase("Store", GameCurrencyCost(Group({{kCoins, 5}, {kGems, 1}})),
                                        true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["CurrencyCost"], "2147483647");
  EXPECT_EQ(rows[0]["Status"], "Success");
  EXPECT_EQ(rows[1]["CurrencyCost"], "-2147483648");
  EXPECT_EQ(rows[1]["ItemId"], "7");
  EXPECT_EQ(rows[2]["CurrencyCost"], "0");
  EXPECT_EQ(rows[2]["CurrencyType"], "");
}

// A debug amount set against a balance at the far end of the range, from a spoiled record, is told
// to the server as the most that a gain can be, never as a cost of less than nothing.
TEST_F(CurrencyTest, ADebugAmountAgainstABalanceAtTheEndOfTheRangeIsToldAsAGain) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Balance(call, kKeys);
    for (const auto& row : call.Edit(Server::kBalances).values) {
      if (row->currencyId == kKeys) row->amount = INT64_MIN + 4;
    }
  });
  StartClient();
  ASSERT_EQ(Balance(kKeys), INT64_MIN + 4);
  Core::DebugCurrencyView::SetCurrencyAmount(kKeys, 4);
  const auto queued = Events().ChangeEvents().ToArray();
  ASSERT_FALSE(queued.empty());
  const auto told = As<DebugCurrencyChangeEventMessage>(queued.back());
  ASSERT_TRUE(told && told->currencyAmount && told->currencyAmount->currencyAmounts.size() == 1);
  EXPECT_FALSE(told->isCost);
  EXPECT_EQ(told->currencyAmount->currencyAmounts[0]->amount, INT64_MAX);
}

}  // namespace
}  // namespace Tarnix::Currency
