#pragma once

#include <cstdint>
#include <string>

#include "client/models/user_stats.h"

namespace Tarnix::Game {

/// The game's named counters and flags. Whatever was never set reads 0.
class AppUserStats final : public UserStat::UserStats<AppUserStats> {
 public:
  // The keys and subkeys under which they are kept.
  static constexpr char kUserStatsPowerUpsKey[] = "PowerUps";
  static constexpr char kUserStatsNumRandomPowerUpGeneratedSubKey[] = "NumRandomPowerUpsGenerated";
  static constexpr char kUserStatsNumPowerUpPackagesBoughtSubKey[] = "NumPowerUpPackagesBought";
  static constexpr char kUserStatsBetModesKey[] = "BetModes";
  static constexpr char kUserStatsBetModesLastUsedMultiplierSubKey[] = "LastUsedMultiplier";
  static constexpr char kUserStatsBetModesIntroViewSeenSubKey[] = "IntroViewSeen";
  static constexpr char kUserStatsHasNewGameCustomization[] = "HasNewGameCustomization";
  static constexpr char kUserStatsSelectedGameCustomizationKey[] = "SelectedGameCustomization";
  static constexpr char kCollectionsKey[] = "Collections";
  static constexpr char kCollectionsMultipleLevelsIntroViewSeenSubkey[] =
      "MultipleCollectionLevelsIntroViewSeen";

  // The server learns of these three from the requests and events that change them.
  /// In 64 bits, as the server keeps it: the random power-ups' draws are named by it.
  int64_t NumRandomPowerUpGenerated() const;
  void SetNumRandomPowerUpGenerated(int64_t count);
  int64_t NumPowerUpPackagesBought() const;
  void SetNumPowerUpPackagesBought(int64_t count);
  int LastUsedBetModeMultiplier() const;
  void SetLastUsedBetModeMultiplier(int multiplier);

  // Changing one of these queues a change event.
  bool BetModesIntroViewSeen() const;
  void SetBetModesIntroViewSeen(bool seen);
  bool MultipleCollectionLevelsIntroViewSeen() const;
  void SetMultipleCollectionLevelsIntroViewSeen(bool seen);
  bool HasNewGameCustomization() const;
  void SetHasNewGameCustomization(bool hasNew);
  int SelectedGameCustomization(int category) const;
  void SetGameCustomization(int category, int customizationId);

 private:
  void SetAndReport(int64_t value, const std::string& key, const std::string& subkey);
};

}  // namespace Tarnix::Game
