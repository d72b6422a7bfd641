/*
 * Answers for the server-tuned values that need more than a plain read: fallbacks, limits, and
 * lists kept between messages. Getters read the current message through `Values()`, which gives an
 * empty message when there is none. The lists are filled at their first read, and
 * `HandleDataUpdated` drops them, so the next read builds them from the new message.
 */
#include "game_data/app_constants.h"

#include <algorithm>

namespace Tarnix::Game {
namespace {

template <class Number>
Number PositiveOr(Number value, Number fallback) {
  // Zero counts as not served, so a server can't switch such a value off by sending 0.
  return value > 0 ? value : fallback;
}

std::string NameOr(const Ref<IntToStringDictionaryMessage>& names, int key, const char* fallback) {
  // The fallback serves both a missing table and a key that the table lacks.
  return names ? names->data.GetOr(key, fallback) : fallback;
}

OrderedSet<int> ToSet(const std::vector<int>& ids) {
  return {ids.begin(), ids.end()};
}

}  // namespace

int AppConstants::FavorPerMysteryChestKey() const {
  return PositiveOr(Values().favorPerMysteryChestKey, 1);
}

// A walk or an arrival that never reports its end is ended after this. The card's bingo waits for
// the arrivals shown, so a served time-out of hours would hold it as long: it is held to half a
// minute, many times the longest walk.
float AppConstants::PathfindingCharacterAnimationTimeOut() const {
  // A served 0 becomes 5, 12 stays 12, and 7200 is cut to 30.
  return std::min(PositiveOr(Values().pathfindingCharacterAnimationTimeOut,
                             kDefaultPathfindingAnimationTimeout),
                  kMostPathfindingAnimationTimeout);
}

int AppConstants::PowerUpChargeAmountPerDaub() const {
  return PositiveOr(Values().powerUpChargeAmountPerDaub, _defaultPowerUpChargeAmountPerDaub);
}

std::vector<int> AppConstants::PowerUpChargeRequiredPerLevel() const {
  const std::vector<int>& charges = Values().powerUpChargeRequiredPerLevel;
  // Only an empty list is replaced; a served one is taken whole, whatever its length.
  if (!charges.empty()) return charges;
  return {_defaultPowerUpChargeRequiredPerLevel.begin(),
          _defaultPowerUpChargeRequiredPerLevel.end()};
}

std::string AppConstants::WheelPrefabName(int cardsPerPage) const {
  return NameOr(Values().wheelPrefabNames, cardsPerPage, kDefaultWheelPrefabName);
}

std::string AppConstants::CardCollectionPrefabName(int cardsPerPage) const {
  return NameOr(Values().cardCollectionPrefabNames, cardsPerPage, kDefaultCardCollectionPrefabName);
}

int AppConstants::MostCardsShownPerPage() const {
  int most = CardsShownPerPageMax();
  if (const auto& names = Values().cardCollectionPrefabNames) {
    // With a settings' largest of 4 and areas named for 1, 2 and 6 cards, the answer is 6.
    for (const int cards : names->data.Keys()) most = std::max(most, cards);
  }
  return most;
}

std::vector<int> AppConstants::CurrencyIdPriorityList() const {
  if (!_currencyIdPriorityList) _currencyIdPriorityList = Values().currencyIdPriorityList;
  return *_currencyIdPriorityList;
}

OrderedSet<int> AppConstants::EnterTournamentRewardedVideoGroupIds() const {
  if (!_enterTournamentRewardedVideoEnabledGroupIds) {
    _enterTournamentRewardedVideoEnabledGroupIds =
        ToSet(Values().enterTournamentRewardedVideoEnabledGroupIds);
  }
  return *_enterTournamentRewardedVideoEnabledGroupIds;
}

OrderedSet<int> AppConstants::ReplayTournamentRewardedVideoEnabledGroupIds() const {
  if (!_replayTournamentRewardedVideoEnabledGroupIds) {
    _replayTournamentRewardedVideoEnabledGroupIds =
        ToSet(Values().replayTournamentRewardedVideoEnabledGroupIds);
  }
  return *_replayTournamentRewardedVideoEnabledGroupIds;
}

void AppConstants::HandleDataUpdated(const Ref<AppConstantsMessage>&) {
  _currencyIdPriorityList.reset();
  _enterTournamentRewardedVideoEnabledGroupIds.reset();
  _replayTournamentRewardedVideoEnabledGroupIds.reset();
  // Made here and not at first read, because its getter hands out a reference to the field. This
  // also replaces keys set by `SetDifficultySoundKeys`.
  _difficultySoundKeys = Core::Schedule<int, std::string>(Values().difficultySoundKeyThresholds);
}

const CardsShownPerPageSettingsMessage& AppConstants::PageSettings() const {
  const auto& settings = Values().cardsShownPerPageSettingsMessage;
  return settings ? *settings : *_noPageSettings;
}

}  // namespace Tarnix::Game
