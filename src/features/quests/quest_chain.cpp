/*
 * Builds quest chains and defines the display order of quests. `QuestChainManager` files each
 * quest under its chain name, and `QuestChain` links it behind its parent, using an index by id
 * and a waiting list for quests that came before their parent. Once the quests are in,
 * `ValidateChains` must run to drop the chains that don't hold together. Reads go through a vector
 * copied from the links on demand.
 */
#include "features/quests/quest_chain.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "base/numbers.h"
#include "core/collections/list_extensions.h"
#include "core/time/time_utils.h"

namespace Tarnix::Quests {

namespace {

/// The quest that a quest's record names as its one parent. None for a root, and none for a quest
/// of several parents, which no chain takes.
std::optional<int> OnlyParentId(const IQuest& quest) {
  const Ref<QuestMessage> data = quest.GetData();
  // Both kinds of parent count together: one in `parentIds` and one in `orParentIds` make two, so
  // the quest has no only parent.
  if (!data || data->parentIds.size() + data->orParentIds.size() != 1) return std::nullopt;
  const int parent = data->parentIds.empty() ? data->orParentIds.front() : data->parentIds.front();
  if (!quest.IsMyParent(parent)) return std::nullopt;
  return parent;
}

}  // namespace

const std::vector<Ref<IQuest>>& QuestChain::List() const {
  // The links are copied at the first read after insertions, so ten inserts and one read cost one
  // copy. The returned reference is to a member that a later read may refill.
  if (std::exchange(_listBehind, false)) _questChainList.assign(_links.begin(), _links.end());
  return _questChainList;
}

Ref<IQuest> QuestChain::FirstQuest() const {
  return List().empty() ? nullptr : List().front();
}

Ref<IQuest> QuestChain::FinalQuest() const {
  return List().empty() ? nullptr : List().back();
}

int64_t QuestChain::ChainQuestTimeRemaining() const {
  const auto last = FinalQuest();
  return last ? last->GetTimeRemaining() : 0;
}

bool QuestChain::ChainExpired() const {
  const auto last = FinalQuest();
  return last && last->IsExpired();
}

int QuestChain::ChainRewardItemId() const {
  const auto last = FinalQuest();
  return last ? last->GetData()->rewardItemId : 0;
}

int QuestChain::ChainRewardUnlockCraftId() const {
  const auto last = FinalQuest();
  return last ? last->GetData()->rewardUnlockCraftId : 0;
}

int QuestChain::FinalChainExpirationRewardCost() const {
  const auto last = FinalQuest();
  return last ? last->GetData()->expirationRewardFavorCost : 0;
}

Ref<IQuest> QuestChain::GetQuestByIndex(int index) const {
  if (index < 0 || index >= ChainQuestLength()) return New<NullQuest>();
  return List()[index];
}

int QuestChain::IndexInChainQuest(const IQuest& quest) const {
  const auto& list = List();
  for (int i = 0; i < ChainQuestLength(); ++i) {
    // Compares objects, not ids: another object with the same id isn't found here, but is by the
    // overload below.
    if (list[i].Get() == &quest) return i;
  }
  return -1;
}

int QuestChain::IndexInChainQuest(int questId) const {
  const auto& list = List();
  for (int i = 0; i < ChainQuestLength(); ++i) {
    if (list[i]->Id() == questId) return i;
  }
  return -1;
}

// Final for this chain: nothing sets `_isValidChain` again, so later inserts are ignored and
// validation fails. The stored iterators have to go together with the links they point into.
void QuestChain::Spoil() {
  _isValidChain = false;
  _links.clear();
  _linkOfId.clear();
  _questChainList.clear();
  _listBehind = false;
  _unparentedQuests.clear();
}

void QuestChain::InsertQuest(const Ref<IQuest>& quest) {
  if (!_isValidChain) return;
  if (quest->HasMultipleParents()) return Spoil();
  // Its parent is the quest of the one id it names; each quest is found by its id rather than by
  // asking every quest already in, so that a long chain forms in time with its length.
  const std::optional<int> parentId = OnlyParentId(*quest);
  const auto parent = parentId ? _linkOfId.find(*parentId) : _linkOfId.end();
  const bool hasParent = parent != _linkOfId.end();
  const Links::iterator inserted =
      _links.insert(hasParent ? std::next(parent->second) : _links.begin(), quest);
  // List iterators stay valid while other quests are inserted or moved, which lets the index keep
  // them.
  _linkOfId.try_emplace(quest->Id(), inserted);
  _listBehind = true;
  if (!hasParent && parentId) _unparentedQuests[*parentId].push_back(inserted);

  // One quest that was waiting for this one as its parent moves in behind it, the first to come.
  const auto waiting = _unparentedQuests.find(quest->Id());
  if (waiting == _unparentedQuests.end()) return;
  std::deque<Links::iterator>& children = waiting->second;
  const auto child = std::ranges::find_if(children, [&](const Links::iterator& candidate) {
    // A quest that names itself as its parent was put on this waiting list just above, so it has
    // to pass itself over.
    return *candidate != quest && (*candidate)->IsMyParent(quest->Id());
  });
  if (child == children.end()) return;
  const Links::iterator moving = *child;
  children.erase(child);
  _links.splice(std::next(inserted), _links, moving);
}

bool QuestChain::ValidateChain() {
  const auto& list = List();
  if (!_isValidChain || list.size() <= 1) return false;
  // Checks each neighbouring pair. If quests 2 and 3 both name 1 as parent and come in the order
  // 1, 2, 3, the links read 1, 3, 2; 3 is not the parent of 2, so the chain is spoiled.
  for (size_t i = 1; i < list.size(); ++i) {
    if (!list[i]->IsMyParent(list[i - 1]->Id())) {
      Spoil();
      return false;
    }
  }
  return true;
}

void QuestChainManager::AddQuest(const Ref<IQuest>& quest) {
  const std::string name = quest->ChainName();
  if (name.empty()) return;
  auto& chain = _questChains[name];
  // A spoiled chain stays in the map and takes in the rest of its quests without effect. Removing
  // it early would let the later ones start a new, partial chain under the same name.
  if (!chain) chain = New<QuestChain>();
  chain->InsertQuest(quest);
}

Ref<QuestChain> QuestChainManager::NamedQuestChain(const std::string& chainName) const {
  if (chainName.empty()) return nullptr;
  return _questChains.GetOr(chainName);
}

void QuestChainManager::ValidateChains() {
  // Names are gathered first, since removing an entry inside the loop would change the map being
  // walked.
  std::vector<std::string> invalid;
  for (const auto& [name, chain] : _questChains) {
    if (!chain->ValidateChain()) invalid.push_back(name);
  }
  for (const auto& name : invalid) _questChains.Remove(name);
}

namespace {

constexpr int64_t kTouchCap = 3600;

int64_t SecondsSinceTouched(const IQuest& quest, int64_t now) {
  // Past the cap all quests count as equally old: touched 4000 and 9000 seconds ago, both give
  // 3600, and their ids decide.
  return std::min(SaturatingSubtract(now, quest.LastTouchedTime()), kTouchCap);
}

int CompareIds(const IQuest& a, const IQuest& b) {
  return a.Id() < b.Id() ? -1 : (a.Id() > b.Id() ? 1 : 0);
}

}  // namespace

// Time left counts only between two time-dependent quests, so the order can run in a circle. With
// equal flags, take A with 10 left and priority 5, B with 20 left and priority 1, and an untimed C
// with priority 3: A precedes B by time, B precedes C by priority, and C precedes A by priority.
int QuestInterfaceComparer::QuestInterfaceCompare(const IQuest& a, const IQuest& b) {
  if (&a == &b) return 0;
  const int flagA = a.DisplayOrderFlag();
  const int flagB = b.DisplayOrderFlag();
  if (flagA != flagB) return flagA > flagB ? -1 : 1;
  if (a.IsTimeDependent() && b.IsTimeDependent()) {
    const int64_t leftA = a.GetTimeRemaining();
    const int64_t leftB = b.GetTimeRemaining();
    if (leftA != leftB) return leftA < leftB ? -1 : 1;
    return CompareIds(a, b);
  }
  const int priorityA = a.GetData()->displayPriority;
  const int priorityB = b.GetData()->displayPriority;
  if (priorityA != priorityB) return priorityA < priorityB ? -1 : 1;
  const int64_t now = Core::TimeUtils::Now();
  const int64_t touchedA = SecondsSinceTouched(a, now);
  const int64_t touchedB = SecondsSinceTouched(b, now);
  if (touchedA != touchedB) return touchedA < touchedB ? -1 : 1;
  return CompareIds(a, b);
}

void QuestInterfaceComparer::SortQuests(std::vector<Ref<IQuest>>& quests) {
  // The comparison dereferences both entries, so the vector must hold no null quest.
  Core::ListExtensions::MergeSort(quests, [](const Ref<IQuest>& a, const Ref<IQuest>& b) {
    return QuestInterfaceCompare(*a, *b);
  });
}

}  // namespace Tarnix::Quests
