/*
 * Scales a round's ordinary rewards by the energy bet, and supplies the texts and prefab names
 * shown for the tiers that the bet reached. The reward source wraps the ordinary one and
 * multiplies what it returns, while tickets come whole from the payout source's total. The
 * remaining classes feed the display: one caps a card's pattern count at what the bet opens, the
 * others word the rewards and the highest tier reached after the round. Tier keys are looked up
 * here with locked tiers filtered out, as the payout sources do, so what is shown agrees with what
 * was paid.
 */
#include "game/bingo/energy_bets/energy_bet_rewards.h"

#include <algorithm>

#include "base/format.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/collections/count_map.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/energy_bet_payout.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {
namespace {

using Core::AppStrings;

// Captures the bet by value, so the filter stays valid after this function returns.
IRoom::PayoutFilter OpenAt(int energyBetPerCard) {
  return Closure([energyBetPerCard](const IEnergyBetPayout& payout) {
    return !payout.IsLocked(energyBetPerCard);
  });
}

}  // namespace

// The last initializer moves `room` away, so `_room` must be initialized before it. Members
// initialize in the order the class declares them, not the order written here.
EnergyBetBingoGameRewardDataSource::EnergyBetBingoGameRewardDataSource(
    Ref<IRoom> room, int energyBetPerCard, Ref<IEnergyBetPayoutDataSource> payoutDataSource)
    : _room(room),
      _energyBetPerCard(energyBetPerCard),
      _payoutDataSource(std::move(payoutDataSource)),
      _bingoGameRewardDataSource(New<BingoGameRewardDataSource>(std::move(room))) {}

// Experience, cash and card rewards pass through here, with the multiplier read from the room. The
// chest counts ask the payout source instead, and the null source answers 1 there whatever the
// room says.
Ref<Rewards::IReward> EnergyBetBingoGameRewardDataSource::Multiplied(
    const Ref<Rewards::IReward>& reward) const {
  // Read on every call: the room's table may have been replaced by the server.
  return MultipliedReward(reward, _room->GetEnergyBetGameRewardMultiplierForKey(_energyBetPerCard));
}

Ref<Rewards::IReward> EnergyBetBingoGameRewardDataSource::GetExperienceReward(
    const CardCollection& cardCollection) const {
  return Multiplied(_bingoGameRewardDataSource->GetExperienceReward(cardCollection));
}

Ref<Rewards::IReward> EnergyBetBingoGameRewardDataSource::GetCashReward(
    const CardCollection& cardCollection) const {
  return Multiplied(_bingoGameRewardDataSource->GetCashReward(cardCollection));
}

// The total already has the bet in it, so it skips `Multiplied`, which would apply the bet's game
// reward multiplier on top.
Ref<Rewards::IReward> EnergyBetBingoGameRewardDataSource::GetEnergyReward(
    const CardCollection& cardCollection) const {
  // The tickets per bingoed card of an ordinary room aren't paid here: the pay table replaces them.
  const int64_t total =
      _payoutDataSource->GetTotalEnergyBetPayoutAmount(cardCollection, _energyBetPerCard);
  if (total <= 0) return Rewards::NullReward::Instance();
  return New<Rewards::CurrencyReward>(AppConstants::Instance()->TicketsCurrencyId(), total);
}

// Each reward is scaled on its own, and the list keeps its order and length.
Rewards::RewardList EnergyBetBingoGameRewardDataSource::GetCardCollectionRewards(
    const CardCollection& cardCollection) const {
  Rewards::RewardList rewards;
  for (const auto& reward : _bingoGameRewardDataSource->GetCardCollectionRewards(cardCollection)) {
    rewards.push_back(Multiplied(reward));
  }
  return rewards;
}

OrderedMap<int, int> EnergyBetBingoGameRewardDataSource::GetEnergyBetPayoutCounts(
    const CardCollection& cardCollection) const {
  return _payoutDataSource->GetEnergyBetPayoutCounts(cardCollection, _energyBetPerCard);
}

// The product is taken in 64 bits because two ints can pass the int range: 1,500,000,000 chests
// times 2 is 3,000,000,000, above 2,147,483,647. Only the result is narrowed.
int EnergyBetBingoGameRewardDataSource::GetChestCount() const {
  return SaturateToInt(int64_t{_bingoGameRewardDataSource->GetChestCount()} *
                       _payoutDataSource->GetGameRewardMultiplier(_energyBetPerCard));
}

int EnergyBetBingoGameRewardDataSource::GetExtraChestCount() const {
  return SaturateToInt(int64_t{_bingoGameRewardDataSource->GetExtraChestCount()} *
                       _payoutDataSource->GetGameRewardMultiplier(_energyBetPerCard));
}

int EnergyBetBingoGameRewardDataSource::GetEventChestMultiplier() const {
  return _payoutDataSource->GetGameRewardMultiplier(_energyBetPerCard);
}

int EnergyBetBingoGameRewardDataSource::GetGameRewardMultiplier() const {
  return _payoutDataSource->GetGameRewardMultiplier(_energyBetPerCard);
}

// The threshold reads `_room` because the parameter has been moved from by then, so `_room` must
// be declared first. It is worked out once, at construction.
EnergyBetBingoedWinPatternDataSource::EnergyBetBingoedWinPatternDataSource(Ref<IRoom> room,
                                                                           int betPerCard)
    : _room(std::move(room)),
      // The bet is both how far the walk goes and what opens a tier.
      _bingoLockThreshold(_room->GetCurrentEnergyBetPayoutKey(betPerCard, OpenAt(betPerCard))) {}

// Takes two lookups: the tier gives its string key for `keyType`, then the app strings give the
// text for that key.
std::string EnergyBetBingoedWinPatternDataSource::TierText(int winPatternCount,
                                                           const std::string& keyType) const {
  // A locked tier still names itself.
  return AppStrings::Instance()->StringForKey(
      _room->GetEnergyBetPayoutForKey(Capped(winPatternCount))->GetAppStringKey(keyType));
}

std::string EnergyBetBingoedWinPatternDataSource::GetOverlayPrefabName(int winPatternCount) const {
  // With no tier open at the bet, the count is capped to none, and no tier has a template of its
  // own: so a card that bingoed there asks for none, as one that hasn't bingoed yet doesn't.
  if (Capped(winPatternCount) < 1) return {};
  // Counts above the cap share the capped count's prefab, so a name is never built for a tier that
  // the bet leaves locked.
  return Format(kOverlayPrefabNameFormat, Capped(winPatternCount));
}

std::string EnergyBetBingoedWinPatternDataSource::GetOverlayMainText(int winPatternCount) const {
  return TierText(winPatternCount, "winPatternOverlayText");
}

std::string EnergyBetBingoedWinPatternDataSource::GetBingoButtonHeaderText(
    int winPatternCount) const {
  return TierText(winPatternCount, "bingoButtonText");
}

// The count is an argument of one shared string, so no tier is looked up.
std::string EnergyBetBingoedWinPatternDataSource::GetLockedByBingoButtonText(
    int winPatternCount) const {
  return AppStrings::Instance()->StringForKey(kLockedByBingoButtonTextKey, Capped(winPatternCount));
}

// Follows the overlay's rule: an empty name when the count is capped to none.
std::string EnergyBetBingoedWinPatternDataSource::GetTabAnimationPrefabName(
    int winPatternCount) const {
  if (Capped(winPatternCount) < 1) return {};
  return Format(kTabAnimationPrefabNameFormat, Capped(winPatternCount));
}

// The flag picks the key type here and in the banner alike, so header and banner come from the
// same pair.
std::string EnergyBetBingoedCardsPostGameRewardSpecialInfoDataSource::HeaderText() const {
  return AppStrings::Instance()->StringForKey(EnergyBetSettings::DisplayInfoKey(
      _room, _isSpecialPayout ? "postGameRewardSpecialHeaderText" : "postGameRewardHeaderText"));
}

std::string EnergyBetBingoedCardsPostGameRewardSpecialInfoDataSource::BannerText() const {
  return AppStrings::Instance()->StringForKey(EnergyBetSettings::DisplayInfoKey(
      _room, _isSpecialPayout ? "postGameRewardSpecialBannerText" : "postGameRewardBannerText"));
}

// Reads the multiplier once, so both texts below show the same number.
EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource::
    EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource(const Ref<IRoom>& room,
                                                                   int betPerCard)
    : _gameRewardMultiplier(room->GetEnergyBetGameRewardMultiplierForKey(betPerCard)) {}

std::string EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource::RewardItemText() const {
  // A multiplier of 1 changes nothing, so it gets no text; 2 is the first that does.
  if (_gameRewardMultiplier < 2) return {};
  return AppStrings::Instance()->StringForKey(kRewardItemTextKey, _gameRewardMultiplier);
}

std::string EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource::MysteryChestText()
    const {
  if (_gameRewardMultiplier < 2) return {};
  return AppStrings::Instance()->StringForKey(kMysteryChestTextKey, _gameRewardMultiplier);
}

// Finds the highest tier that paid and how many cards reached it. With open tiers 1 and 3, cards
// of 1, 3, 0 and 3 patterns give tier 3, twice. If the bet locks tier 3, those cards fall to tier
// 1, which then counts three.
EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource::
    EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource(
        const Ref<IRoom>& room, int betPerCard, const Ref<BingoGameResult>& gameResult)
    : _highestPayout(NullEnergyBetPayout::Instance()) {
  if (!gameResult || gameResult->bingoPerCard.empty()) return;
  Core::CountMap<int> reached;
  for (const int patterns : gameResult->bingoPerCard) {
    if (patterns > 0)
      reached.Increment(room->GetCurrentEnergyBetPayoutKey(patterns, OpenAt(betPerCard)));
  }
  // Cards can be present with no bingo among them, and `max_element` of no keys would give an end
  // iterator that can't be dereferenced.
  if (reached.Length() == 0) return;
  // Held in a local because `max_element` returns an iterator into it.
  const auto keys = reached.GetKeys();
  const int highest = *std::ranges::max_element(keys);
  // The keys were filtered by the bet when counted, so this lookup needs no filter.
  _highestPayout = room->GetEnergyBetPayoutForKey(highest);
  _highestPayoutCount = reached.GetCount(highest);
}

std::string EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource::BingoCalledText()
    const {
  if (_highestPayoutCount < 1) return {};
  return std::to_string(_highestPayoutCount);
}

std::string
EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource::BingoCalledDescriptionText() const {
  // Without a bingo the payout is still the null one, so a fixed key is used instead of asking it.
  const std::string key = _highestPayoutCount < 1
                              ? std::string(kNoBingoTextKey)
                              : _highestPayout->GetAppStringKey("bingoCalledCountDescriptionText");
  return AppStrings::Instance()->StringForKey(key);
}

}  // namespace Tarnix::Game::Bingo
