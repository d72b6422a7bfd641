#include "features/quests/quest_chain.h"

#include <algorithm>

#include "base/numbers.h"
#include "core/collections/list_extensions.h"
#include "core/time/time_utils.h"

namespace Tarnix::Quests {

Ref<IQuest> QuestChain::FirstQuest() const {
  return _questChainList.empty() ? nullptr : _questChainList.front();
}

Ref<IQuest> QuestChain::FinalQuest() const {
  return _questChainList.empty() ? nullptr : _questChainList.back();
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
  return _questChainList[index];
}

int QuestChain::IndexInChainQuest(const IQuest& quest) const {
  for (int i = 0; i < ChainQuestLength(); ++i) {
    if (_questChainList[i].Get() == &quest) return i;
  }
  return -1;
}

int QuestChain::IndexInChainQuest(int questId) const {
  for (int i = 0; i < ChainQuestLength(); ++i) {
    if (_questChainList[i]->Id() == questId) return i;
  }
  return -1;
}

void QuestChain::InsertQuest(const Ref<IQuest>& quest) {
  if (!_isValidChain) return;
  if (quest->HasMultipleParents()) {
    _isValidChain = false;
    _questChainList.clear();
    return;
  }
  const auto parent = std::ranges::find_if(
      _questChainList, [&](const Ref<IQuest>& listed) { return quest->IsMyParent(listed->Id()); });
  const bool hasParent = parent != _questChainList.end();
  if (!hasParent) _unparentedQuests.push_back(quest);
  const auto inserted =
      _questChainList.insert(hasParent ? std::next(parent) : _questChainList.begin(), quest);

  // One quest that was waiting for this one as its parent moves in behind it.
  const auto waiting = std::ranges::find_if(_unparentedQuests, [&](const Ref<IQuest>& candidate) {
    return candidate != quest && candidate->IsMyParent(quest->Id());
  });
  if (waiting == _unparentedQuests.end()) return;
  const Ref<IQuest> child = *waiting;
  _unparentedQuests.erase(waiting);
  const int insertedAt = static_cast<int>(inserted - _questChainList.begin());
  const auto childAt = std::ranges::find(_questChainList, child);
  const int childIndex = static_cast<int>(childAt - _questChainList.begin());
  _questChainList.erase(childAt);
  const int parentIndex = childIndex < insertedAt ? insertedAt - 1 : insertedAt;
  _questChainList.insert(_questChainList.begin() + parentIndex + 1, child);
}

bool QuestChain::ValidateChain() {
  if (!_isValidChain || _questChainList.size() <= 1) return false;
  for (size_t i = 1; i < _questChainList.size(); ++i) {
    if (!_questChainList[i]->IsMyParent(_questChainList[i - 1]->Id())) {
      _isValidChain = false;
      _questChainList.clear();
      return false;
    }
  }
  return true;
}

void QuestChainManager::AddQuest(const Ref<IQuest>& quest) {
  const std::string name = quest->ChainName();
  if (name.empty()) return;
  auto& chain = _questChains[name];
  if (!chain) chain = New<QuestChain>();
  chain->InsertQuest(quest);
}

Ref<QuestChain> QuestChainManager::NamedQuestChain(const std::string& chainName) const {
  if (chainName.empty()) return nullptr;
  return _questChains.GetOr(chainName);
}

void QuestChainManager::ValidateChains() {
  std::vector<std::string> invalid;
  for (const auto& [name, chain] : _questChains) {
    if (!chain->ValidateChain()) invalid.push_back(name);
  }
  for (const auto& name : invalid) _questChains.Remove(name);
}

namespace QuestInterfaceComparer {
namespace {

constexpr int64_t kTouchCap = 3600;

int64_t SecondsSinceTouched(const IQuest& quest, int64_t now) {
  return std::min(SaturatingSubtract(now, quest.LastTouchedTime()), kTouchCap);
}

int CompareIds(const IQuest& a, const IQuest& b) {
  return a.Id() < b.Id() ? -1 : (a.Id() > b.Id() ? 1 : 0);
}

}  // namespace

int QuestInterfaceCompare(const IQuest& a, const IQuest& b) {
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

void SortQuests(std::vector<Ref<IQuest>>& quests) {
  Core::ListExtensions::MergeSort(quests, [](const Ref<IQuest>& a, const Ref<IQuest>& b) {
    return QuestInterfaceCompare(*a, *b);
  });
}

}  // namespace QuestInterfaceComparer
}  // namespace Tarnix::Quests
