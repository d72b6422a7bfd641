/*
 * Gives the game's counters, flags and choices names of their own over the base class's store,
 * which keeps 64-bit values by key and subkey. Flags go in as 0 or 1, and anything but 0 reads as
 * true. Some setters only store the value, while the rest go through SetAndReport, which also
 * queues a change event.
 */
#include "game_data/user/app_user_stats.h"

#include <cstdint>

#include "client/i_change_event_controller.h"
#include "protocol/messages/change_events/account_events.gen.h"

namespace Tarnix::Game {
namespace {

/// A selection or a multiplier is 32 bits: a stored value beyond that, which only damage or a
/// spoiled reply can give, names none rather than wrap round to another that may be real.
int AsThirtyTwoBits(int64_t value) {
  // A plain cast would turn 4294967298 into 2, a value that may well exist; here it gives 0, the
  // same as a stat that was never set.
  return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int>(value);
}

}  // namespace

int64_t AppUserStats::NumRandomPowerUpGenerated() const {
  return ValueForKeyAndSubkey(kUserStatsPowerUpsKey, kUserStatsNumRandomPowerUpGeneratedSubKey);
}

void AppUserStats::SetNumRandomPowerUpGenerated(int64_t count) {
  SetValueForKeyAndSubkey(count, kUserStatsPowerUpsKey, kUserStatsNumRandomPowerUpGeneratedSubKey);
}

int64_t AppUserStats::NumPowerUpPackagesBought() const {
  return ValueForKeyAndSubkey(kUserStatsPowerUpsKey, kUserStatsNumPowerUpPackagesBoughtSubKey);
}

void AppUserStats::SetNumPowerUpPackagesBought(int64_t count) {
  SetValueForKeyAndSubkey(count, kUserStatsPowerUpsKey, kUserStatsNumPowerUpPackagesBoughtSubKey);
}

int AppUserStats::LastUsedBetModeMultiplier() const {
  return AsThirtyTwoBits(
      ValueForKeyAndSubkey(kUserStatsBetModesKey, kUserStatsBetModesLastUsedMultiplierSubKey));
}

void AppUserStats::SetLastUsedBetModeMultiplier(int multiplier) {
  SetValueForKeyAndSubkey(multiplier, kUserStatsBetModesKey,
                          kUserStatsBetModesLastUsedMultiplierSubKey);
}

bool AppUserStats::BetModesIntroViewSeen() const {
  return ValueForKeyAndSubkey(kUserStatsBetModesKey, kUserStatsBetModesIntroViewSeenSubKey) != 0;
}

void AppUserStats::SetBetModesIntroViewSeen(bool seen) {
  SetAndReport(seen, kUserStatsBetModesKey, kUserStatsBetModesIntroViewSeenSubKey);
}

bool AppUserStats::MultipleCollectionLevelsIntroViewSeen() const {
  return ValueForKeyAndSubkey(kCollectionsKey, kCollectionsMultipleLevelsIntroViewSeenSubkey) != 0;
}

void AppUserStats::SetMultipleCollectionLevelsIntroViewSeen(bool seen) {
  SetAndReport(seen, kCollectionsKey, kCollectionsMultipleLevelsIntroViewSeenSubkey);
}

bool AppUserStats::HasNewGameCustomization() const {
  return ValueForKey(kUserStatsHasNewGameCustomization) != 0;
}

void AppUserStats::SetHasNewGameCustomization(bool hasNew) {
  // SetAndReport needs a subkey, while the getter reads by the key alone; both have to reach the
  // same entry.
  SetAndReport(hasNew, kUserStatsHasNewGameCustomization, UserStat::kDefaultSubkey);
}

int AppUserStats::SelectedGameCustomization(int category) const {
  // Each category is an entry of its own, its number written out as the subkey: category 3 is kept
  // under "3".
  return AsThirtyTwoBits(
      ValueForKeyAndSubkey(kUserStatsSelectedGameCustomizationKey, std::to_string(category)));
}

void AppUserStats::SetGameCustomization(int category, int customizationId) {
  SetAndReport(customizationId, kUserStatsSelectedGameCustomizationKey, std::to_string(category));
}

void AppUserStats::SetAndReport(int64_t value, const std::string& key, const std::string& subkey) {
  // Something never set reads 0, so setting such a flag to false stores nothing and queues
  // nothing. The check has to come before the store, after which the two would always be equal.
  if (ValueForKeyAndSubkey(key, subkey) == value) return;
  SetValueForKeyAndSubkey(value, key, subkey);
  Core::QueueEvent(New<UpdateUserStatChangeEventMessage>(value, key, subkey));
}

}  // namespace Tarnix::Game
