#pragma once

#include <deque>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ordered_map.h"
#include "features/quests/quest.h"

namespace Tarnix::Quests {

/// The quests that share a chain name, from first to final, each the child of the one before. It
/// forms in time with its length, however long and in whatever order its quests come; a chain holds
/// each quest id once, as the quest map it is made from does.
class QuestChain final : public Object {
 public:
  static constexpr char kFeatureName[] = "Quests";

  /// Empty when the chain is.
  Ref<IQuest> FirstQuest() const;
  Ref<IQuest> FinalQuest() const;
  int ChainQuestLength() const { return static_cast<int>(List().size()); }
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
  using Links = std::list<Ref<IQuest>>;

  /// The quests in order, brought up to date with the links after insertions.
  const std::vector<Ref<IQuest>>& List() const;
  void Spoil();

  /// The chain as it forms: a quest goes in behind its parent wherever that stands.
  Links _links;
  std::unordered_map<int, Links::iterator> _linkOfId;
  mutable std::vector<Ref<IQuest>> _questChainList;
  mutable bool _listBehind = false;
  bool _isValidChain = true;
  /// The quests whose parent wasn't in the chain as they came, by that parent's id, in the order
  /// they came.
  std::unordered_map<int, std::deque<Links::iterator>> _unparentedQuests;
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
class QuestInterfaceComparer final {
 public:
  /// Negative when `a` is listed first.
  static int QuestInterfaceCompare(const IQuest& a, const IQuest& b);
  /// The same order, for whoever is handed a comparer.
  int Compare(const IQuest& a, const IQuest& b) const { return QuestInterfaceCompare(a, b); }
  /// A stable sort by the order above, in n log n comparisons.
  static void SortQuests(std::vector<Ref<IQuest>>& quests);
};

}  // namespace Tarnix::Quests
