#pragma once

#include "core/rules/requirement_matcher.h"

namespace Tarnix::Core {

/// Events about an item of a category.
class CategoryMatcher final : public IRequirementMatcher {
 public:
  /// A subcategory below 1 means any.
  void SetValueToCompare(int category, int subcategory);

  using IRequirementMatcher::Matches;
  bool Matches(const IMatchable& matchable) const override;

 private:
  int _category = 0;
  int _subcategory = 0;
};

/// Events about one item, and with `checkUpgrades` about its higher levels too.
class ItemMatcher final : public IRequirementMatcher {
 public:
  void SetValueToCompare(int itemId, bool checkUpgrades);
  int GetValueToCompare() const { return _itemId; }

  using IRequirementMatcher::Matches;
  bool Matches(const IMatchable& matchable) const override;

 private:
  int _itemId = 0;
  bool _checkUpgrades = false;
};

}  // namespace Tarnix::Core
