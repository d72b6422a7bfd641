#pragma once

#include "core/rules/requirement_matcher.h"

namespace Tarnix::Core {

/// Holds unless a rival quest of the group was started before this one. Group 0 is no group.
class MutuallyExclusiveQuestGroupMatcher final : public IRequirementMatcher {
 public:
  int GroupId() const { return _groupId; }
  void SetGroupId(int groupId) { _groupId = groupId; }
  int QuestId() const { return _questId; }
  void SetQuestId(int questId) { _questId = questId; }

  using IRequirementMatcher::Matches;
  bool Matches() const override;

 private:
  int _groupId = 0;
  int _questId = 0;
};

}  // namespace Tarnix::Core
