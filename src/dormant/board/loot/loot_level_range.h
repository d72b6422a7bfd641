#pragma once

#include "core/rules/criteria.h"

namespace Tarnix::Loot {

/// What level range a loot record is for. A maximum of 0 or less sets no upper bound.
class ILevelRangeInfo {
 public:
  virtual int MinLevel() const = 0;
  virtual int MaxLevel() const = 0;

 protected:
  ~ILevelRangeInfo() = default;
};

/// The player's level; 0 before the user model has data.
int UserLevel();

/// Met when the player's level lies in the record's range.
template <class T>
class CriterionUserInLevelRange final : public Core::ICriterion<T> {
 public:
  bool IsCriterionMet(const T& info) const override {
    const int level = UserLevel();
    return level >= info.MinLevel() && (info.MaxLevel() < 1 || level <= info.MaxLevel());
  }
};

}  // namespace Tarnix::Loot
