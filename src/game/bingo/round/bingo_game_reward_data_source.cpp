/*
 * Works out what a round pays by multiplying counts read from the card collection by the room's
 * rates, while the chest counts come from the current round statistics. The sums are taken in 64
 * bits, and a total below 1 becomes the null reward. `MultipliedReward` stands apart from the
 * class and scales a reward that is already made.
 */
#include "game/bingo/round/bingo_game_reward_data_source.h"

#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/cards/card_collection.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"

namespace Tarnix::Game::Bingo {
namespace {

Ref<Rewards::IReward> CurrencyOrNothing(int currencyId, int64_t amount) {
  if (amount < 1) return Rewards::NullReward::Instance();
  return New<Rewards::CurrencyReward>(currencyId, amount);
}

}  // namespace

Ref<Rewards::IReward> MultipliedReward(const Ref<Rewards::IReward>& reward, int multiplier) {
  // A null reward comes back as null, so a list that holds nulls can be scaled entry by entry.
  if (!reward) return reward;
  if (const auto experience = As<Rewards::ExperienceReward>(reward)) {
    // Experience is clamped twice because it ends as an int: 2,000,000,000 times 3 is
    // 6,000,000,000, which is cut to 2,147,483,647. The currency branch keeps the 64-bit product.
    return New<Rewards::ExperienceReward>(
        SaturateToInt(SaturatingMultiply(experience->Count(), multiplier)));
  }
  if (const auto currency = As<Rewards::CurrencyReward>(reward)) {
    return New<Rewards::CurrencyReward>(currency->CurrencyId(),
                                        SaturatingMultiply(currency->Amount(), multiplier));
  }
  return reward;
}

Ref<Rewards::IReward> BingoGameRewardDataSource::GetExperienceReward(
    const CardCollection& cardCollection) const {
  // One factor of each product is widened first, so the multiplication itself can't overflow an
  // int. With 40 daubs at 5 and 2 cards at 10 this gives 220.
  const int64_t experience =
      int64_t{cardCollection.NumberOfCorrectlyDaubedTiles()} * _room->ExperiencePerValidDaub() +
      int64_t{cardCollection.CardCount()} * _room->ExperiencePerGame();
  if (experience < 1) return Rewards::NullReward::Instance();
  return New<Rewards::ExperienceReward>(SaturateToInt(experience));
}

Ref<Rewards::IReward> BingoGameRewardDataSource::GetCashReward(
    const CardCollection& cardCollection) const {
  // The per-game cash comes once a round, however many cards were played.
  const int64_t cash =
      int64_t{_room->CashPerGame()} +
      int64_t{cardCollection.NumberOfCorrectlyDaubedTiles()} * _room->CashPerValidDaub() +
      int64_t{cardCollection.GetBingoCount()} * _room->CashPerBingoedWinPattern();
  return CurrencyOrNothing(Core::SharedConstants::Instance()->CashCurrencyId(), cash);
}

Ref<Rewards::IReward> BingoGameRewardDataSource::GetEnergyReward(
    const CardCollection& cardCollection) const {
  // Tickets go by bingoed cards, where cash goes by bingos.
  const int64_t tickets =
      int64_t{cardCollection.GetBingoedCardCount()} * _room->EnergyPerBingoedCard();
  return CurrencyOrNothing(AppConstants::Instance()->TicketsCurrencyId(), tickets);
}

Rewards::RewardList BingoGameRewardDataSource::GetCardCollectionRewards(
    const CardCollection& cardCollection) const {
  return cardCollection.GetCardCollectionRewards();
}

int BingoGameRewardDataSource::GetChestCount() const {
  return BingoGameStats::CurrentInstance().ChestCount;
}

int BingoGameRewardDataSource::GetExtraChestCount() const {
  return BingoGameStats::CurrentInstance().ExtraChestsCount;
}

}  // namespace Tarnix::Game::Bingo
