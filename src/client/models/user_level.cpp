/*
 * Works out levels from the server's experience thresholds and raises the player's level as
 * experience grows. Between OnWake and OnDestroy, the manager hears of changed experience, looks
 * its level up in the schedule, stores a higher one in the user info and then announces it.
 */
#include "client/models/user_level.h"

#include <algorithm>

#include "base/lists.h"
#include "base/log.h"

namespace Tarnix::Core {
REGISTER_TYPE(UserLevelManager);

std::span<const int64_t> LevelScheduleManager::Schedule() const {
  if (!HasData()) return {};
  return Data()->MaxExp;
}

int LevelScheduleManager::MaxLevel() const {
  return Count(Schedule());
}

int LevelScheduleManager::GetLevelForExperience(int64_t experience) const {
  const auto schedule = Schedule();
  const auto unreached =
      std::ranges::find_if(schedule, [&](int64_t end) { return end > experience; });
  // With 100, 300, 600 and an experience of 250, the first larger entry is at index 1, so the
  // level is 2. At 700 there is none: 3 + 1 is capped to 3. An empty schedule caps it to 0.
  return std::min(static_cast<int>(unreached - schedule.begin()) + 1, MaxLevel());
}

int64_t LevelScheduleManager::GetExperienceForLevel(int level) const {
  const auto schedule = Schedule();
  if (level < 2 || schedule.empty()) return 0;
  return level >= MaxLevel() ? schedule.back() : schedule[level - 2];
}

float LevelScheduleManager::GetExperiencePercentage(int level, int64_t experience) const {
  if (level <= 0 || level >= MaxLevel()) return 1;

  // In floating point: the thresholds are the server's, and their differences may pass an int64.
  const double start = static_cast<double>(GetExperienceForLevel(level));
  const double length = static_cast<double>(Schedule()[level - 1]) - start;
  // A level of no length counts as complete, which also avoids dividing by zero. In the same
  // schedule, 250 at level 2 gives (250 - 100) / 200 = 0.75.
  return length == 0 ? 1 : static_cast<float>((static_cast<double>(experience) - start) / length);
}

QzEvent<int>& UserLevelManager::OnUserLevelChanged() {
  return *_onUserLevelChanged;
}

void UserLevelManager::TriggerOnUserLevelChanged(int level) {
  OnUserLevelChanged().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of a level-up"); },
      level);
}

void UserLevelManager::OnWake() {
  _userInfoChanged = UserInfo::OnUserInfoChanged().Subscribe(
      Bind(this, &UserLevelManager::HandleOnUserInfoChanged));
}

void UserLevelManager::OnDestroy() {
  _userInfoChanged.Reset();
}

void UserLevelManager::HandleOnUserInfoChanged(UserInfo::UserInfoKeyType keyUpdated) {
  if (keyUpdated != UserInfo::UserInfoKeyType::Experience) return;

  const Ref<UserInfo> user = UserInfo::Instance();
  const int level = LevelScheduleManager::Instance()->GetLevelForExperience(user->Experience());
  // The level only ever rises here, and a user with a level below 1 or negative experience is left
  // alone.
  if (level <= user->Level() || user->Level() < 1 || user->Experience() < 0) return;

  user->SetLevel(level);
  TriggerOnUserLevelChanged(level);
}

}  // namespace Tarnix::Core
