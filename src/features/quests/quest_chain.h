#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "features/quests/quest.h"

namespace Tarnix::Quests {

/// The quests that share a chain name, from first to final, each the child of the one before.
class QuestChain final : public Object {
 public:
  static constexpr char kFeatureName[] = "Quests";

  /// Empty when the chain is.
  Ref<IQuest> FirstQuest() const;
  Ref<IQuest> FinalQuest() const;
  int ChainQuestLength() const { return static_cast<int>(_questChainList.size()); }
  int64_t ChainQuestTimeRemaining() const;
  bool ChainExpired() const;
  int ChainRewardItemId() const;
  int ChainRewardUnlockCraftId() const;
  int FinalChainExpirationRewardCost() const;
  /// A `NullQuest` outside the chain.
  Ref<IQuest> GetQuestByIndex(int index) const;
  int IndexInChainQuest(const IQuest& quest) const;
  int IndexInChainQuest(int questId) const;
  /// Places the quest after its parent; a quest of several parents spoils the chain.
  void InsertQuest(const Ref<IQuest>& quest);
  bool ValidateChain();

 private:
  std::vector<Ref<IQuest>> _questChainList;
  bool _isValidChain = true;
  std::vector<Ref<IQuest>> _unparentedQuests;
};

class QuestChainManager final : public Object {
 public:
  void AddQuest(const Ref<IQuest>& quest);
  /// Empty for an unknown or empty name.
  Ref<QuestChain> NamedQuestChain(const std::string& chainName) const;
  void CleanUp() { _questChains.Clear(); }
  /// Drops every chain of one quest or out of order.
  void ValidateChains();

 private:
  OrderedMap<std::string, Ref<QuestChain>> _questChains;
};

/// The order of quests in lists. It reads the clock and is not a strict weak order: sort with
/// `SortQuests`, never with `std::sort`.
namespace QuestInterfaceComparer {
/// Negative when `a` is listed first.
int QuestInterfaceCompare(const IQuest& a, const IQuest& b);
/// A stable sort by the order above, in n log n comparisons.
void SortQuests(std::vector<Ref<IQuest>>& quests);
}  // namespace QuestInterfaceComparer

}  // namespace Tarnix::Quests
