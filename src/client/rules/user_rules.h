#pragma once

#include <string>
#include <utility>

#include "client/context/user_info.h"
#include "core/rules/criteria.h"
#include "core/rules/requirement_matcher.h"

// The criteria and matchers that ask about the signed-in user.

namespace Tarnix::Core {

/// `T` is a `Ref` to something with an `ItemId`.
template <class T>
class CriterionItemIsUnlocked final : public ICriterion<T> {
 public:
  bool IsCriterionMet(const T& item) const override {
    return UserInfo::Instance()->HasUnlockedItem(std::to_string(item->ItemId()));
  }
};

/// `T` is a `Ref` to something with a `MinLevel`.
template <class T>
class CriterionUserMeetsMinLevel final : public ICriterion<T> {
 public:
  /// Without a source it asks whoever is the user at the time.
  explicit CriterionUserMeetsMinLevel(Ref<IUserInfoDataSource> userInfoDataSource = nullptr)
      : _userInfoDataSource(std::move(userInfoDataSource)) {}

  Ref<IUserInfoDataSource> UserInfoDataSource() const {
    if (_userInfoDataSource) return _userInfoDataSource;
    return UserInfo::Instance();
  }

  bool IsCriterionMet(const T& entity) const override {
    return UserInfoDataSource()->Level() >= entity->MinLevel();
  }

 private:
  Ref<IUserInfoDataSource> _userInfoDataSource;
};

class MinLevelMatcher final : public IRequirementMatcher {
 public:
  void SetValueToCompare(int minLevel) { _minLevel = minLevel; }

  using IRequirementMatcher::Matches;
  bool Matches() const override;

 private:
  int _minLevel = 0;
};

/// The limit no longer applies once the quest has been started.
class MaxLevelMatcher final : public IRequirementMatcher {
 public:
  void SetValueToCompare(int maxLevel) { _maxLevel = maxLevel; }
  int QuestId() const { return _questId; }
  void SetQuestId(int questId) { _questId = questId; }

  using IRequirementMatcher::Matches;
  bool Matches() const override;

 private:
  int _questId = 0;
  int _maxLevel = 0;
};

}  // namespace Tarnix::Core
