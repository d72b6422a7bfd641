#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "core/random/power_up_draws.h"
#include "engine/runtime/random.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/reward_group.h"
#include "features/economy/scratcher/scratcher_payouts.h"

namespace Tarnix::MysteryBox {
namespace {

using namespace ScratcherMysteryBoxExtensions;

class Prize final : public Payouts::IPayout {
 public:
  Prize(int id, int quantity) : _id(id), _quantity(quantity) {}
  int Weight() const override { return 1; }
  int PayoutId() const override { return _id; }
  Rewards::RewardGroup GetRewardGroup() const override {
    return _quantity ? Rewards::RewardGroup(1, 0, _quantity) : Rewards::RewardGroup();
  }
  std::string RewardDisplayImage() const override { return "prize"; }
  std::string RewardDisplayText() const override { return std::to_string(_quantity); }
  bool Equals(const IPayout& other) const override { return PayoutId() == other.PayoutId(); }

 private:
  int _id;
  int _quantity;
};

PlayMysteryBoxResult Play(int rewarding, int empty, int selected) {
  PlayMysteryBoxResult result;
  result.success = true;
  for (int id = 1; id <= rewarding + empty; ++id)
    result.payoutPool.push_back(New<Prize>(id, id <= rewarding ? id * 10 : 0));
  if (selected) result.selectedPayout = result.payoutPool[selected - 1];
  return result;
}

std::map<int, int> Counts(const Payouts::PayoutList& cells) {
  std::map<int, int> counts;
  for (const auto& cell : cells) ++counts[cell->PayoutId()];
  return counts;
}

TEST(ScratcherCells, AWinShowsTwiceAndEveryCellIsFilledEvenFromASmallPool) {
  struct Case {
    int rewarding, empty, selected;
    int most;  // the most times that a filler may show
  };
  for (const auto [rewarding, empty, selected, most] : {
           Case{10, 1, 3, 1},   // enough prizes: all different
           Case{3, 2, 2, 3},    // two fillers for six cells: each again
           Case{1, 0, 1, 0},    // only the win: nothing to fill with
           Case{10, 1, 11, 1},  // the empty payout is a loss
           Case{8, 0, 0, 1},    // a loss from a pool of exactly eight
           Case{2, 3, 0, 4},    // a loss from two prizes
       }) {
    SCOPED_TRACE(testing::Message() << rewarding << " prizes, payout " << selected);
    const auto result = Play(rewarding, empty, selected);
    const auto cells = SelectScratcherPayouts(result, 8);
    const bool win = IsValidWinningPayout(result.selectedPayout);
    const int wanted = rewarding - (win ? 1 : 0) > 0 ? 8 : (win ? 2 : 0);
    EXPECT_EQ(static_cast<int>(cells.size()), wanted);
    for (const auto& [id, count] : Counts(cells)) {
      EXPECT_TRUE(HasReward(result.payoutPool[id - 1])) << id;
      if (win && id == selected) {
        EXPECT_EQ(count, 2);
      } else {
        EXPECT_LE(count, most) << id;
      }
    }
    if (win) EXPECT_EQ(Counts(cells)[selected], 2);
  }
}

// The fillers and their places are the engine's draws: seeded alike, two cards come out alike.
TEST(ScratcherCells, TheCellsAreDrawnFromTheEnginesRandomSource) {
  const PlayMysteryBoxResult result = Play(20, 0, 3);
  const auto ids = [&] {
    std::vector<int> drawn;
    for (const auto& cell : SelectScratcherPayouts(result, 8)) drawn.push_back(cell->PayoutId());
    return drawn;
  };
  const Tarnix::Random::State before = Tarnix::Random::Save();
  Tarnix::Random::Seed(62);
  const auto first = ids();
  Tarnix::Random::Seed(62);
  EXPECT_EQ(ids(), first);
  Tarnix::Random::Restore(before);
}

// A pool that names the win twice still shows it in two cells only.
TEST(ScratcherCells, AWinNamedTwiceInThePoolShowsTwice) {
  PlayMysteryBoxResult result = Play(9, 0, 1);
  result.payoutPool.push_back(New<Prize>(1, 10));
  const auto cells = SelectScratcherPayouts(result, 8);
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(Counts(cells)[1], 2);
}

TEST(ScratcherCells, NullAndWorthlessPayoutsAreNoWin) {
  EXPECT_FALSE(IsValidWinningPayout(Payouts::NullPayout::Instance()));
  EXPECT_FALSE(IsValidWinningPayout(New<Prize>(4, 0)));
  EXPECT_TRUE(IsValidWinningPayout(New<Prize>(4, 1)));
}

Ref<Game::MysteryBox::AppMysteryBoxPayout> GamePayout(int64_t coins, int powerUps) {
  const auto message = New<MysteryBoxPayoutMessage>();
  message->payoutId = 7;
  message->weight = 1;
  if (coins) {
    message->rewardedCurrencyAmountGroupMessage = New<GameCurrencyAmountGroupMessage>();
    message->rewardedCurrencyAmountGroupMessage->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(1, coins));
  }
  message->powerupRewardQuantity = powerUps;
  return New<Game::MysteryBox::AppMysteryBoxPayout>(message,
                                                    Game::MysteryBox::AppMysteryBoxType::Slots);
}

TEST(AppMysteryBoxPayouts, ShowPowerUpsOverCurrenciesAndKeepTheRewardsTheyMake) {
  struct Case {
    int64_t coins;
    int powerUps;
    int amount;
    const char* text;
  };
  for (const auto [coins, powerUps, amount, text] : {
           Case{1500, 3, 3, "3"},
           Case{1500, 0, 1500, "1,500"},
           Case{0, 0, 0, "0"},
           // The power-ups that a play draws, which stop at the draws' most, as the server's do.
           Case{0, 5000, Core::PowerUpDraws::kMostDraws, "1,000"},
           Case{0, INT_MAX, Core::PowerUpDraws::kMostDraws, "1,000"},
           // Past an int's reach: the most an int holds, not the low bits.
           Case{(int64_t{1} << 32) + 5, 0, INT_MAX, "2,147,483,647"},
           Case{int64_t{1} << 32, 0, INT_MAX, "2,147,483,647"},
       }) {
    SCOPED_TRACE(testing::Message() << coins << " coins, " << powerUps << " power-ups");
    const auto payout = GamePayout(coins, powerUps);
    EXPECT_EQ(payout->RewardDisplayAmount(), amount);
    EXPECT_EQ(payout->RewardDisplayText(), text);
    if (powerUps)
      EXPECT_EQ(payout->RewardDisplayImage(), "mystery_box_payout_reward_power_ups.png");

    // Made once: every caller sees the same reward.
    const auto currency = payout->GetCurrencyReward();
    EXPECT_EQ(payout->GetCurrencyReward().Get(), currency.Get());
    EXPECT_EQ(Currency::IsValid(currency), coins > 0);

    const auto group = payout->GetRewardGroup();
    EXPECT_EQ(payout->GetRewardGroup().RewardQuantities(), group.RewardQuantities());
    EXPECT_EQ(Currency::IsValid(group.GetCurrencyReward()), coins > 0);
    std::vector<Rewards::RewardQuantity> wanted;
    if (powerUps) {
      wanted.emplace_back(Rewards::Reward(Rewards::AppRewardType::RandomMysteryBoxPowerUp,
                                          Game::MysteryBox::AppMysteryBoxType::Slots),
                          powerUps);
    }
    EXPECT_EQ(group.RewardQuantities(), wanted);
    // A prize is a prize however large: its low bits may be none.
    EXPECT_EQ(HasReward(payout), coins > 0 || powerUps > 0);
  }
}

}  // namespace
}  // namespace Tarnix::MysteryBox
