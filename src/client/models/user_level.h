#pragma once

#include <span>

#include "base/subscription.h"
#include "client/context/user_info.h"
#include "protocol/messages/core/level_schedule.gen.h"

namespace Tarnix::Core {

/// The experience that each level takes. With the entries 100, 300, 600, level 1 is 0 to 99,
/// level 2 is 100 to 299, and level 3, the last, is 300 and above.
class LevelScheduleManager final
    : public GameContextModel<LevelScheduleMessage, LevelScheduleManager> {
 public:
  /// Empty without data.
  std::span<const int64_t> Schedule() const;
  int MaxLevel() const;

  /// 0 without a schedule.
  int GetLevelForExperience(int64_t experience) const;
  /// Where the level begins; from the last level on, the last entry.
  int64_t GetExperienceForLevel(int level) const;
  /// From 0 to 1 within the level, and not clamped. The last level is always at 1.
  float GetExperiencePercentage(int level, int64_t experience) const;
};

/// Turns gains of experience into level-ups, for as long as a scene holds one.
class UserLevelManager : public Behaviour {
 public:
  static constexpr char kFeatureName[] = "UserInfo";

  /// Raised with the new level: once, however many levels were gained.
  static QzEvent<int>& OnUserLevelChanged();
  /// A listener that throws is logged, and the others still hear.
  static void TriggerOnUserLevelChanged(int level);

  void OnWake() override;
  void OnDestroy() override;

 protected:
  virtual void HandleOnUserInfoChanged(UserInfo::UserInfoKeyType keyUpdated);

 private:
  static inline Static<QzEvent<int>> _onUserLevelChanged;
  Subscription _userInfoChanged;
};

}  // namespace Tarnix::Core
