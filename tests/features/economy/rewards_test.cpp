#include <limits>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/random/power_up_draws.h"
#include "core/rules/display_value.h"
#include "engine/content/resources.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_rewards.h"
#include "features/economy/app_reward_handlers.h"
#include "features/economy/currency/currency_display_values.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/bingo_event_rewards.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "game_data/collections/collectible.h"
#include "game_data/items/item_factory.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/core/reward.gen.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/client/client_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Rewards {
namespace {

using namespace Currency;
using Testing::Author;
using Texts = std::vector<std::string>;

Texts Describe(const RewardList& rewards) {
  Texts texts;
  for (const auto& reward : rewards) {
    const std::string name = reward->ToString();
    texts.push_back(Format("{0} {1}", name.substr(name.rfind('.') + 1), reward->Count()));
  }
  return texts;
}

class RewardsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<CurrencyManager>();
    manager->InitGameContextModel(context);
    CurrencyManagerFactory::SetCurrencyManager(manager);
    RewardFactoryManager::SetFactory(New<AppRewardFactory>(New<RewardFactory>()));
    Testing::InstallGameCustomizationManager(context);
  }

  static int64_t Coins() {
    return CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(1)->Amount();
  }

  const RewardGroup prize{MessageYaml::Parse<RewardGroupMessage>(R"(
    quantities:
      - {rewardMessage: {rewardType: 7}, quantity: 1}
      - {rewardMessage: {rewardType: 4, value: 1}, quantity: 1}
      - {rewardMessage: {rewardType: 0, value: 9}, quantity: 1}
      - {quantity: 3}
      - {rewardMessage: {rewardType: 7}, quantity: 4}
    rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 30}]})")};
};

TEST_F(RewardsTest, GroupsCountEqualRewardsWhereTheFirstStood) {
  using List = std::vector<RewardQuantity>;
  EXPECT_EQ(prize.RewardQuantities(), (List{{{7, 0}, 5}, {{4, 1}, 1}}));
  EXPECT_EQ(prize.CombineRewardQuantity(4, 1, 2).RewardQuantities(),
            (List{{{4, 1}, 3}, {{7, 0}, 5}}));

  const auto message = New<RewardGroupMessage>();
  InitializeFromRewardGroup(*message, prize.CombineRewardGroup(prize));
  const RewardGroup doubled(message);
  EXPECT_EQ(doubled.RewardQuantities(), (List{{{7, 0}, 10}, {{4, 1}, 2}}));
  EXPECT_EQ(GetSingularCurrencyAmount(*doubled.GetCurrencyReward())->Amount(), 60);
  EXPECT_EQ(GetSingularCurrencyAmount(*prize.GetCurrencyReward())->Amount(), 30);

  // With the currency of one side only, the new group's is a copy of it, of amounts of its own.
  for (const RewardGroup& one :
       {prize.CombineRewardQuantity(4, 1, 2), RewardGroup().CombineRewardGroup(prize)}) {
    const auto copy = one.GetCurrencyReward();
    EXPECT_EQ(GetSingularCurrencyAmount(*copy)->Amount(), 30);
    EXPECT_NE(copy->CurrencyAmounts().front(),
              prize.GetCurrencyReward()->CurrencyAmounts().front());
  }
}

// Quantities are the server's: counting one reward twice stays at the end of an int's range.
TEST(RewardGroupTest, CountsOfOneRewardStopAtTheEndsOfAnIntRatherThanWrap) {
  using List = std::vector<RewardQuantity>;
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  constexpr int kMin = std::numeric_limits<int32_t>::min();
  const RewardGroup most(List{{{2, 1}, kMax}, {{3, 0}, 1}, {{2, 1}, kMax}});
  EXPECT_EQ(most.RewardQuantities(), (List{{{2, 1}, kMax}, {{3, 0}, 1}}));
  EXPECT_EQ(most.CombineRewardGroup(most).RewardQuantities(), (List{{{2, 1}, kMax}, {{3, 0}, 2}}));
  EXPECT_EQ(RewardGroup(2, 1, kMin).CombineRewardQuantity(2, 1, -1).RewardQuantities(),
            (List{{{2, 1}, kMin}}));
}

// Each descriptor's experience is the server's: their sum stops at the end of an int's range.
TEST(RewardDescriptorTest, TheExperienceOfSeveralStopsAtTheEndOfAnInt) {
  DescriptorList descriptors;
  for (const int experience : {std::numeric_limits<int32_t>::max(), 2}) {
    const auto descriptor = New<RewardDescriptor>();
    descriptor->SetExperience(experience);
    descriptors.push_back(descriptor);
  }
  EXPECT_EQ(GetRewardedExperience(descriptors), std::numeric_limits<int32_t>::max());
  descriptors.pop_back();
  EXPECT_EQ(GetRewardedExperience(descriptors), std::numeric_limits<int32_t>::max());
}

// The server may send any id or value: the hash wraps as 32 bits rather than overflow.
TEST(RewardTest, HashesTypeAndValueAndWrapsAtTheEdges) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  const std::hash<Reward> hash;
  EXPECT_EQ(hash(Reward(2, 5)), size_t{16337 + 31 * 2 + 5});
  EXPECT_EQ(static_cast<int32_t>(hash(Reward(kMax, kMax))),
            static_cast<int32_t>(uint32_t{16337} + 31u * uint32_t{kMax} + uint32_t{kMax}));
  EXPECT_NE(hash(Reward(kMax, 0)), hash(Reward(kMax, 1)));
  // A type hashes as its id, whatever it is.
  for (const int id : {0, 7, -1, kMax})
    EXPECT_EQ(std::hash<RewardType>()(id), std::hash<int>()(id));
  EXPECT_EQ(RewardQuantity::GetKey(Reward(2, 5), 3), "2,5,3");
  EXPECT_EQ(RewardQuantity::Of(*Reward::Of(2, 5), 3), RewardQuantity(Reward(2, 5), 3));
}

TEST_F(RewardsTest, GrantingPaysTheCurrencyLastAndTheCounterCanLag) {
  StartClient();
  RewardManager::RegisterRewardHandler(AppRewardType::DailyBonus, New<DailyBonusRewardHandler>());
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForAllAvailableCurrencies();
  const int64_t before = Coins();

  EXPECT_EQ(RewardManager::GetRewardDescriptors(prize).size(), 2u);
  EXPECT_EQ(Coins(), before);

  const DescriptorList granted = RewardManager::GrantReward(prize);
  EXPECT_EQ(Describe(MakeRewardsWithDescriptorList(*RewardFactoryManager::GetFactory(), granted)),
            (Texts{"DailyBonusReward 5", "CurrencyReward 30"}));
  EXPECT_EQ(Coins(), before + 30);

  RemoveFromDisplayValue(granted);
  EXPECT_EQ(Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(1), before);
  AddToDisplayValue(granted);
  EXPECT_EQ(Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(1), before + 30);
}

/// A kind of reward that this game can't pay: its handler fails as it grants.
class FailingRewardHandler final : public IRewardHandler {
 public:
  DescriptorList GrantReward(const RewardQuantity&) override {
    throw InvalidOperationError("no such prize");
  }
  DescriptorList GetRewardDescriptor(const RewardQuantity&) override { return {}; }
};

// An entry of a group whose handler fails as it grants is logged and passed over: the entries
// after it and the group's currency are still paid and described.
TEST_F(RewardsTest, AnEntryThatFailsAsItIsGrantedHoldsBackNoneAfterIt) {
  StartClient();
  Testing::ExpectLoggedError("no such prize");
  constexpr int kUnpayable = 40;
  RewardManager::RegisterRewardHandler(kUnpayable, New<FailingRewardHandler>());
  RewardManager::RegisterRewardHandler(AppRewardType::DailyBonus, New<DailyBonusRewardHandler>());
  const RewardGroup group{MessageYaml::Parse<RewardGroupMessage>(R"(
    quantities:
      - {rewardMessage: {rewardType: 40, value: 1}, quantity: 1}
      - {rewardMessage: {rewardType: 7}, quantity: 2}
    rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 30}]})")};
  const int64_t before = Coins();

  DescriptorList granted;
  EXPECT_NO_THROW(granted = RewardManager::GrantReward(group));
  EXPECT_EQ(Describe(MakeRewardsWithDescriptorList(*RewardFactoryManager::GetFactory(), granted)),
            (Texts{"DailyBonusReward 2", "CurrencyReward 30"}));
  EXPECT_EQ(Coins(), before + 30);
}

// A counter whose listener throws is still moved, and so are the counters of the rewards after it:
// a screen that moved only some would show the others off by their reward until the next scene.
TEST_F(RewardsTest, ACounterListenerThatThrowsHoldsBackNoOtherRewardsCounter) {
  StartClient();
  Testing::ExpectLoggedError("broken");
  namespace Values = Core::DisplayValueRegistry;
  const auto none = [](Delegate<void()>) { return Subscription(); };
  Values::RegisterIDisplayValue<int64_t>(
      Values::kExpKey,
      New<Core::DisplayValue<int64_t>>([] { return int64_t{0}; },
                                       &Core::DisplayValueRegistryExtensions::AddLong, none));
  Values::RegisterIDisplayValue<int>(
      Values::kCashKey, New<Core::DisplayValue<int>>(
                            [] { return 0; }, &Core::DisplayValueRegistryExtensions::AddInt, none));
  int heard = 0;
  Subscriptions listeners;
  const auto broken = Closure([](bool) { throw InvalidOperationError("broken"); });
  listeners += Values::RegisterOnValueChanged<int64_t>(Values::kExpKey, broken);
  listeners += Values::RegisterOnValueChanged<int>(Values::kCashKey, broken);
  listeners +=
      Values::RegisterOnValueChanged<int64_t>(Values::kExpKey, Closure([&](bool) { ++heard; }));

  AppRewardDescriptor descriptor;
  descriptor.SetExperience(40);
  descriptor.SetCash(7);
  RemoveFromDisplayValue(descriptor);
  EXPECT_EQ(Values::GetDisplayValue<int64_t>(Values::kExpKey), -40);
  EXPECT_EQ(Values::GetDisplayValue<int>(Values::kCashKey), -7);
  EXPECT_EQ(heard, 1);
  listeners.Clear();
  Values::UnregisterIDisplayValue<int64_t>(Values::kExpKey);
  Values::UnregisterIDisplayValue<int>(Values::kCashKey);
}

// A reward moves the counter of its own kind: experience and currencies the 64-bit one of their
// key, the others the 32-bit one; the null reward moves none and counts as no reward, and the
// empty description grants nothing where a new one stores its item.
TEST_F(RewardsTest, ARewardMovesItsOwnCounterAndTheNullOnesStandForNothing) {
  StartClient();
  namespace Values = Core::DisplayValueRegistry;
  const auto counter = []<class T>(T) -> Ref<Core::IDisplayValue<T>> {
    const auto none = [](Delegate<void()>) { return Subscription(); };
    return New<Core::DisplayValue<T>>([] { return T{}; }, [](T a, T b) { return a + b; }, none);
  };
  for (const char* key : {Values::kExpKey, Values::kCashKey}) {
    Values::RegisterIDisplayValue<int64_t>(key, counter(int64_t{}));
    Values::RegisterIDisplayValue<int>(key, counter(0));
  }

  AddToDisplayValue(ExperienceReward(40));
  RemoveFromDisplayValue(CashReward(7));
  AddToDisplayValue(*NullReward::Instance());
  EXPECT_EQ(Values::GetDisplayValue<int64_t>(Values::kExpKey), 40);
  EXPECT_EQ(Values::GetDisplayValue<int>(Values::kExpKey), 0);
  EXPECT_EQ(Values::GetDisplayValue<int>(Values::kCashKey), -7);
  EXPECT_EQ(Values::GetDisplayValue<int64_t>(Values::kCashKey), 0);
  for (const char* key : {Values::kExpKey, Values::kCashKey}) {
    Values::UnregisterIDisplayValue<int64_t>(key);
    Values::UnregisterIDisplayValue<int>(key);
  }

  // Taken away, the lowest count there is has no opposite in an int: it stops at the highest.
  Values::RegisterIDisplayValue<int>(Values::kCashKey, counter(0));
  RemoveFromDisplayValue(CashReward(INT_MIN));
  EXPECT_EQ(Values::GetDisplayValue<int>(Values::kCashKey), INT_MAX);
  Values::UnregisterIDisplayValue<int>(Values::kCashKey);

  EXPECT_FALSE(IsValid(NullReward::Instance()));
  EXPECT_FALSE(IsValid(nullptr));
  EXPECT_TRUE(IsValid(New<CashReward>(1)));
  EXPECT_FALSE(Reward::Of(0, 5));
  EXPECT_EQ(Reward::Of(2, 5), Reward(2, 5));
  EXPECT_TRUE(RewardDescriptor().ApplyItemReward());
  EXPECT_FALSE(EmptyRewardDescriptor::Instance()->ApplyItemReward());
  EXPECT_EQ(EmptyRewardDescriptor::Instance()->GetCurrencyReward(), nullptr);

  // The empty description keeps nothing of what it is given.
  EmptyRewardDescriptor empty;
  empty.SetCash(1), empty.SetCash2(2), empty.SetExperience(3), empty.SetFavorPoints(4);
  empty.SetFood(5), empty.SetStars(6), empty.SetEnergy(7), empty.SetItemId(8);
  empty.SetItemQuantity(9), empty.SetCurrencyReward(New<GameCurrencyReward>(1, 5));
  empty.SetCheckStorageCapacity(true), empty.SetApplyItemReward(true);
  empty.SetUnlockItemId(10), empty.SetUnlockCraftId(11), empty.SetUnlockExpansionId(12);
  const std::vector<int> amounts{
      empty.Cash(),         empty.Cash2(),         empty.Experience(),
      empty.FavorPoints(),  empty.Food(),          empty.Stars(),
      empty.Energy(),       empty.ItemId(),        empty.GetItemQuantity(),
      empty.UnlockItemId(), empty.UnlockCraftId(), empty.UnlockExpansionId()};
  EXPECT_EQ(amounts, std::vector<int>(12, 0));
  EXPECT_FALSE(empty.CheckStorageCapacity() || empty.ApplyItemReward() ||
               empty.GetCurrencyReward());
}

// Each kind keeps the large icon and the pickup's sound that it is given, none at first, apart
// from another reward of its kind; the collectible shows its collectible's icon and takes neither.
TEST_F(RewardsTest, EachKindKeepsItsOwnLargeIconAndSound) {
  StartClient();
  const auto kinds = [] {
    return RewardList{New<CashReward>(1),
                      New<Cash2Reward>(1),
                      New<FavorReward>(1),
                      New<FoodReward>(1),
                      New<EnergyReward>(1),
                      New<ExperienceReward>(1),
                      New<StarsReward>(1),
                      New<CurrencyReward>(1, 5),
                      New<ItemReward>(7),
                      New<UnlockItemReward>(7),
                      New<UnlockCraftReward>(7),
                      New<UnlockExpansionReward>(7),
                      New<PowerUpReward>(1, 2),
                      New<RandomPowerUpReward>(2),
                      New<DailyBonusReward>(1),
                      New<GameCustomizationReward>(1),
                      New<Game::Tournament::TournamentPowerUpReward>(2)};
  };
  const RewardList named = kinds();
  const RewardList other = kinds();
  for (size_t i = 0; i < named.size(); ++i) {
    SCOPED_TRACE(named[i]->ToString());
    EXPECT_EQ(named[i]->DisplaySpriteNameLarge(), "");
    EXPECT_EQ(named[i]->InteractiveSoundName(), "");
    named[i]->SetDisplaySpriteNameLarge(Format("large_{0}.png", i));
    named[i]->SetInteractiveSoundName(Format("pickup_{0}", i));
    EXPECT_EQ(named[i]->DisplaySpriteNameLarge(), Format("large_{0}.png", i));
    EXPECT_EQ(named[i]->InteractiveSoundName(), Format("pickup_{0}", i));
    EXPECT_EQ(other[i]->DisplaySpriteNameLarge(), "") << "another of the kind keeps its own";
    EXPECT_EQ(other[i]->InteractiveSoundName(), "");
  }

  const auto collectible =
      New<CollectibleReward>(New<Game::Collectibles::CollectibleInferredIcon>(1, 2));
  collectible->SetDisplaySpriteNameLarge("large.png");
  collectible->SetInteractiveSoundName("pickup");
  EXPECT_EQ(collectible->DisplaySpriteNameLarge(), collectible->Icon());
  EXPECT_EQ(collectible->InteractiveSoundName(), "");
}

TEST_F(RewardsTest, TheFactoryKeepsItsOrderAndLikeRewardsMerge) {
  StartClient();
  AppRewardDescriptor descriptor(4, 2);
  descriptor.SetFavorPoints(2);
  descriptor.SetCash(10);
  descriptor.SetEnergy(-5);
  descriptor.SetPowerUpQuantities({{7, 1}, {7, 2}});
  descriptor.SetGameCustomizationId(987654);
  descriptor.SetBingoEventPayout({987654, 0, "A"});

  RewardList rewards = RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor);
  EXPECT_EQ(Describe(rewards), (Texts{"CashReward 10", "FavorReward 2", "ItemReward 2",
                                      "PowerUpReward 1", "PowerUpReward 2"}));
  EXPECT_EQ(rewards[0]->DisplayText(), "10 Coins");
  EXPECT_EQ(FavorReward(1).DisplayText(), "1 Gem");

  rewards.insert(rewards.end(),
                 {New<CurrencyReward>(3, 5), New<CashReward>(7), New<CurrencyReward>(1, 9),
                  New<CurrencyReward>(3, 1), New<ItemReward>(4), New<ItemReward>(5)});
  rewards = CombineRewards(rewards);
  std::ranges::stable_sort(rewards, [](const auto& a, const auto& b) {
    return AppRewardUtils::RewardComparer(*a, *b) < 0;
  });
  EXPECT_EQ(Describe(rewards),
            (Texts{"CurrencyReward 9", "CurrencyReward 6", "CashReward 17", "FavorReward 2",
                   "ItemReward 3", "ItemReward 1", "PowerUpReward 3"}));

  // Sums of counts stop at an int's ends, never turning a reward round into a debt.
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  EXPECT_EQ(CashReward(kMost).Add(New<CashReward>(1))->Count(), kMost);
  EXPECT_EQ(CashReward(kLeast).Add(New<CashReward>(-1))->Count(), kLeast);
  EXPECT_EQ(ItemReward(4, kMost).Add(New<ItemReward>(4, 2))->Count(), kMost);
  EXPECT_EQ(CashReward(1).Add(New<FavorReward>(1)), nullptr);
}

/// An amount that counts how often its currency is asked for, as each currency reward that it is
/// offered to asks once.
class AskedAmount final : public ICurrencyAmount {
 public:
  AskedAmount(int currencyId, int64_t amount, int& asked)
      : _amount(New<GameCurrencyAmount>(currencyId, amount)), _asked(asked) {}

  AmountHooks& AmountHookList() override { return _amount->AmountHookList(); }
  Ref<AmountHook> GainHook() const override { return _amount->GainHook(); }
  void SetGainHook(Ref<AmountHook> hook) override { _amount->SetGainHook(std::move(hook)); }
  int CurrencyId() const override {
    ++_asked;
    return _amount->CurrencyId();
  }
  int64_t Amount() const override { return _amount->Amount(); }
  bool CanSpend(const ICurrencyAmount& spent) const override { return _amount->CanSpend(spent); }
  bool Spend(const ICurrencyAmount& spent) override { return _amount->Spend(spent); }
  bool CanGain(const ICurrencyAmount& gained) const override { return _amount->CanGain(gained); }
  bool Gain(const ICurrencyAmount& gained) override { return _amount->Gain(gained); }

 private:
  Ref<GameCurrencyAmount> _amount;
  int& _asked;
};

// A reply's list of many kinds merges in time with its length: each reward is asked only of the
// entry of its own currency or item, where it was asked of every earlier one.
// Random power-ups are drawn when granted, and the draws stop at their most: a reward shows no more
// than that, so that neither its label nor the counter it moves says more than the player gets.
TEST_F(RewardsTest, ARandomPowerUpRewardShowsNoMoreThanItsDraws) {
  StartClient();
  constexpr int kMost = Core::PowerUpDraws::kMostDraws;
  for (const int sent : {4, kMost, kMost + 1, std::numeric_limits<int>::max()}) {
    AppRewardDescriptor descriptor;
    descriptor.SetRandomPowerUpCount(sent);
    const RewardList rewards =
        RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor);
    ASSERT_EQ(rewards.size(), 1u) << sent;
    EXPECT_EQ(rewards[0]->Count(), std::min(sent, kMost)) << sent;
  }
}

TEST_F(RewardsTest, LongListsOfManyKindsMergeInTimeWithTheirLength) {
  StartClient();
  constexpr int kKinds = 3000;
  int asked = 0;
  RewardList rewards;
  for (int i = 1; i <= kKinds; ++i) {
    rewards.push_back(New<CurrencyReward>(New<AskedAmount>(i, i, asked)));
    rewards.push_back(New<ItemReward>(i));
  }
  for (int i = 1; i <= kKinds; ++i) {
    // Less than nothing is taken by no entry, and becomes one of its own.
    rewards.push_back(New<CurrencyReward>(New<AskedAmount>(i, i % 2 ? 1 : -1, asked)));
  }
  const int made = asked;
  const auto combined = CombineRewards(rewards);
  EXPECT_LE(asked - made, 3 * static_cast<int>(rewards.size()))
      << "each reward was asked of every earlier one";
  ASSERT_EQ(combined.size(), 2u * kKinds + kKinds / 2);
  EXPECT_EQ(As<CurrencyReward>(combined[0])->Amount(), 2);
  EXPECT_EQ(As<CurrencyReward>(combined[2])->Amount(), 2) << "currency 2 took nothing";
  EXPECT_EQ(combined[2 * kKinds], rewards[2 * kKinds + 1]) << "the first debt, kept as it came";
}

/// A kind that says nothing of what it merges with: it takes any reward of its own count.
class CountMatched final : public IReward {
 public:
  explicit CountMatched(int count) : _count(count) {}
  void Apply() override {}
  Ref<IReward> Add(const Ref<IReward>& other) const override {
    return other && other->Count() == _count ? New<CountMatched>(_count) : nullptr;
  }
  int Count() const override { return _count; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}

 private:
  int _count;
};

/// The first entry that takes the reward, every earlier one asked in turn, or -1.
int IndexAskingEach(const RewardList& rewards, const Ref<IReward>& reward) {
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i] && IsValid(rewards[i]->Add(reward))) return static_cast<int>(i);
  }
  return -1;
}

Texts Shown(const RewardList& rewards) {
  Texts texts;
  for (const auto& reward : rewards) {
    if (!reward) {
      texts.push_back("none");
      continue;
    }
    std::string text = Describe({reward})[0];
    if (const auto item = As<ItemReward>(reward)) text += Format(" item {0}", item->ItemId());
    if (const auto currency = As<CurrencyReward>(reward))
      text += Format(" of {0}", currency->CurrencyId());
    if (const auto payout = As<Game::BingoEvents::BingoEventPayoutReward>(reward))
      text += Format(" of {0}/{1}", payout->EventId(), payout->TaskId());
    texts.push_back(text);
  }
  return texts;
}

// Asking only the entries that could take a reward finds what asking each in turn found: the same
// entry for each reward, each sum where its first reward stood, a reward that no entry takes kept
// as it came, and a kind that says nothing of what it takes asked in its turn.
TEST_F(RewardsTest, MergingByKindFindsWhatAskingEachEntryFound) {
  StartClient();
  using Game::BingoEvents::BingoEventPayout;
  using Game::BingoEvents::MysteryPuzzleReward;
  using Game::BingoEvents::WordsOfTheWeekReward;
  using Game::Tournament::TournamentPowerUpReward;
  const RewardList own = {
      New<CountMatched>(5),       New<CashReward>(5),   nullptr,
      New<CurrencyReward>(3, -2), New<CountMatched>(7), New<ItemReward>(4, 1, true, false),
      New<CashReward>(1)};
  const RewardList added = {New<CashReward>(5),
                            New<CashReward>(3),
                            New<CurrencyReward>(3, 4),
                            New<CurrencyReward>(3, -1),
                            New<CurrencyReward>(5, 7),
                            New<ItemReward>(4, 2, false, true),
                            New<ItemReward>(5),
                            New<FavorReward>(7),
                            New<ExperienceReward>(2),
                            New<UnlockItemReward>(9),
                            New<UnlockItemReward>(9),
                            NullReward::Instance(),
                            New<PowerUpReward>(7, 1),
                            New<PowerUpReward>(8, 2),
                            New<TournamentPowerUpReward>(-3),
                            New<TournamentPowerUpReward>(2),
                            New<TournamentPowerUpReward>(-1),
                            New<TournamentPowerUpReward>(4),
                            New<WordsOfTheWeekReward>(BingoEventPayout(1, 2, "A")),
                            New<MysteryPuzzleReward>(BingoEventPayout(1, 2, "B")),
                            New<WordsOfTheWeekReward>(BingoEventPayout(1, 3, "C")),
                            New<WordsOfTheWeekReward>(BingoEventPayout(1, 2, "D")),
                            New<CountMatched>(2),
                            New<CountMatched>(1),
                            New<EnergyReward>(7)};

  RewardList asked = own;
  RewardList merged = own;
  RewardMerger merger(merged);
  for (const auto& reward : added) {
    const int index = IndexAskingEach(asked, reward);
    EXPECT_EQ(merger.IndexTaking(reward), index) << Shown({reward})[0];
    if (index < 0) {
      asked.push_back(reward);
    } else {
      asked[index] = asked[index]->Add(reward);
    }
    EXPECT_EQ(merger.Merge(reward), index < 0 ? static_cast<int>(asked.size()) - 1 : index);
  }
  EXPECT_EQ(Shown(merged), Shown(asked));
  for (size_t i = 0; i < merged.size(); ++i) {
    const bool kept = std::ranges::find(own, asked[i]) != own.end() ||
                      std::ranges::find(added, asked[i]) != added.end();
    EXPECT_EQ(merged[i] == asked[i], kept) << "entry " << i << " is kept as it came, or a sum";
  }

  RewardList eachAsked;
  for (const auto& reward : added) {
    const int index = IndexAskingEach(eachAsked, reward);
    if (index < 0) {
      eachAsked.push_back(reward);
    } else {
      eachAsked[index] = eachAsked[index]->Add(reward);
    }
  }
  EXPECT_EQ(Shown(CombineRewards(added)), Shown(eachAsked));
}

// A bundle's amounts become single rewards that share them, and single rewards go to the wire
// and back: a group keeps only the currency rewards, in order, and needs them all.
TEST_F(RewardsTest, CurrencyRewardsConvertToBundlesAndGroupsAndBack) {
  StartClient();
  const auto message = New<GameCurrencyAmountGroupMessage>();
  message->currencyAmounts = {New<GameCurrencyAmountMessage>(1, 10),
                              New<GameCurrencyAmountMessage>(3, 5)};
  const GameCurrencyReward bundle(message);
  const auto singles = ConvertToCurrencyRewards(bundle);
  ASSERT_EQ(singles.size(), 2u);
  EXPECT_EQ(singles[0]->CurrencyId(), 1);
  EXPECT_EQ(singles[1]->CurrencyId(), 3);
  message->currencyAmounts[1]->amount = 8;
  EXPECT_EQ(singles[1]->Amount(), 8) << "the bundle's own amounts";

  const RewardList mixed = {New<CurrencyReward>(3, 5), New<ItemReward>(4),
                            New<CurrencyReward>(1, 2)};
  const auto group = CurrencyRewardFactory::MakeCurrencyAmountGroupMessage(mixed);
  EXPECT_TRUE(group->requireAll);
  ASSERT_EQ(group->currencyAmounts.size(), 2u);
  EXPECT_EQ(group->currencyAmounts[0]->currencyId, 3);
  EXPECT_EQ(group->currencyAmounts[0]->amount, 5);
  EXPECT_EQ(group->currencyAmounts[1]->currencyId, 1);
  EXPECT_EQ(Describe(CurrencyRewardFactory::MakeCurrencyRewards(*group)),
            (Texts{"CurrencyReward 5", "CurrencyReward 2"}));
  EXPECT_TRUE(CurrencyRewardFactory::MakeCurrencyRewards(GameCurrencyAmountGroupMessage()).empty());
}

TEST_F(RewardsTest, RewardsOfFeaturesWithoutDataPassHarmlessly) {
  StartClient();
  const RewardList rewards{
      New<ItemReward>(7),        New<EnergyReward>(3),          New<UnlockItemReward>(7),
      New<UnlockCraftReward>(1), New<UnlockExpansionReward>(1), New<FoodReward>(2),
      New<Cash2Reward>(2),       New<ExperienceReward>(40)};
  Core::UserInfo::Instance()->SetExperience(5'000'000'000);
  Apply(rewards);
  for (const auto& reward : rewards) {
    EXPECT_NO_THROW(reward->DisplayText() + reward->DisplayInteractiveSpriteName());
  }
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), 5'000'000'040);
  EXPECT_TRUE(Core::UserInfo::Instance()->UnlockedItemIds().empty());
  EXPECT_FALSE(IsValid(Items::ItemFactory::LoadById<Items::IItem>(7)));
  EXPECT_THROW(StarsReward(1).Apply(), NotImplementedError);

  // Experience from the server's record near the top of its range stays there.
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  Core::UserInfo::Instance()->SetExperience(kMost - 10);
  ExperienceReward(40).Apply();
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), kMost);
}

TEST_F(RewardsTest, ARowOfRewardPlacesStartsAtItsOffsetWrapsRoundAndHidesWhatIsLeft) {
  StartClient();
  std::vector<Game::RewardItemOutlets> places;
  for (int i = 0; i < 3; ++i) {
    const Ref<SceneObject> place = SceneObject::Create("Place " + std::to_string(i));
    const Ref<SceneObject> label = Instantiate(*Resources::Load<SceneObject>("label"), place.Get());
    places.push_back({place, label->GetComponent<UI::FontController>(),
                      SceneObject::Create("Picture", place.Get())->AddComponent<Image>()});
  }
  const auto row = SceneObject::Create("Row")->AddComponent<Game::RewardItemViewList>();
  Author(*row, "rewardItemViews", places);

  const std::vector<Game::RewardItemViewDataSource> two{{"5", ""}, {"Daub", ""}};
  struct Case {
    int offset;
    std::vector<std::string> shown;  // per place; "-" for a hidden one
  };
  for (const Case& c : {Case{1, {"-", "5", "Daub"}}, Case{-1, {"Daub", "-", "5"}},
                        Case{4, {"-", "5", "Daub"}}, Case{0, {"5", "Daub", "-"}}}) {
    row->ItemViewOffset = c.offset;
    row->Configure(two);
    for (int i = 0; i < 3; ++i) {
      const Game::RewardItemOutlets& place = places[i];
      const std::string shown =
          place.rewardContainer->IsActiveSelf() ? place.displayTextLabel->Text() : "-";
      EXPECT_EQ(shown, c.shown[i]) << "offset " << c.offset << ", place " << i;
    }
  }
  row->Configure({});
  for (const Game::RewardItemOutlets& place : places)
    EXPECT_FALSE(place.rewardContainer->IsActiveSelf());

  // An amount shows its thousands apart; a list without rewards makes no places.
  EXPECT_EQ(Game::RewardItemViewDataSource::GetDisplayText(New<CashReward>(12345)), "12,345");
  EXPECT_TRUE(Game::RewardItemViewDataSource::MakeListFromRewards({}).empty());
}

}  // namespace
}  // namespace Tarnix::Rewards
