#include "features/quests/quest_manager.h"

#include <deque>

#include "base/log.h"
#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/quest_progress_dictionary.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/quests/quest_task_factory.h"
#include "game_data/events/game_events.h"
#include "protocol/messages/change_events/quest_events.gen.h"

namespace Tarnix::Quests {
namespace {

using Core::QuestProgressDictionary;

void Queue(Ref<IChangeEvent> changeEvent) {
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(std::move(changeEvent));
}

bool BlockingCallInProgress() {
  return Core::TarnAPILocator::HasAPI() &&
         Core::TarnAPILocator::GetAPI()->IsBlockingCallInProgress();
}

}  // namespace

Core::QzEvent<const Ref<IQuestTask>&>& QuestManager::OnQuestTaskStarted() {
  return *_onQuestTaskStarted;
}
Core::QzEvent<const Ref<IQuestTask>&>& QuestManager::OnQuestTaskProgress() {
  return *_onQuestTaskProgress;
}
Core::QzEvent<const Ref<IQuestTask>&>& QuestManager::OnQuestTaskComplete() {
  return *_onQuestTaskComplete;
}
Core::QzEvent<const Ref<IQuestTask>&>& QuestManager::OnQuestTaskStopped() {
  return *_onQuestTaskStopped;
}
Core::QzEvent<const Ref<IQuest>&>& QuestManager::OnQuestStarted() {
  return *_onQuestStarted;
}
Core::QzEvent<const Ref<IQuest>&>& QuestManager::OnQuestComplete() {
  return *_onQuestComplete;
}
Core::QzEvent<const Ref<IQuest>&>& QuestManager::OnExpiredQuestComplete() {
  return *_onExpiredQuestComplete;
}
QuestManager::QuestMapDelegate& QuestManager::OnQuestMapReset() {
  return *_onQuestMapReset;
}

// The chain manager is there from the start, not only from `Initialize`: the clean-up that
// `Initialize` runs first, and a `Dispose` of a manager never initialised, ask it to forget its
// chains.
QuestManager::QuestManager() : _questChainManager(New<QuestChainManager>()) {}

void QuestManager::Initialize() {
  QuestTaskFactory::InitializeQuestTasks();
  // A boot that runs again on the same manager, as the reload after a sync error does, forgets the
  // quests of the last one: they stop first, or their tasks would go on counting on the bus beside
  // the new ones, the first of them taking what the player spends on a goal.
  CleanUpQuestMaps();
  // Their completions still waiting are forgotten too: the new boot hears the server's word on
  // them, and would otherwise be told of, and pay for, quests that the last one found complete.
  StopPendingCompletions();
  _questMap.Clear();
  _completedQuests.Clear();
  _activeQuests.Clear();
  _questChainManager = New<QuestChainManager>();
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &QuestManager::HandleGameContextUpdated));
}

void QuestManager::Dispose() {
  CleanUpQuestMaps();
  _gameContextUpdated.Reset();
  StopPendingCompletions();
}

void QuestManager::StopPendingCompletions() {
  for (const auto& [questId, routine] : _coroutines) routine->Stop();
  _coroutines.Clear();
}

void QuestManager::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains("QuestProgress")) return;
  for (const auto& [id, quest] : _questMap) {
    for (const auto& task : quest->Tasks()) task->SyncProgress();
  }
}

Ref<IQuest> QuestManager::LoadQuestById(int questId) const {
  return _questMap.GetOr(questId);
}

void QuestManager::AddQuestToMap(const Ref<IQuest>& quest) {
  _questMap[quest->Id()] = quest;
}

void QuestManager::PreQuestMapUpdate() {
  // The server's new list replaces every quest: a completion still waiting belongs to a quest
  // object that goes, and would complete, and pay for, one that the list may have dropped. A quest
  // that the list keeps and that can complete reports again as its new self starts.
  StopPendingCompletions();
  _questMap.Clear();
}

void QuestManager::PostQuestMapUpdate() {
  if (ReadyForQuests()) ResetQuestMaps();
}

bool QuestManager::ReadyForQuests() const {
  return Core::UserInfo::IsAvailable();
}

void QuestManager::CleanUpQuestMaps() {
  _mutuallyExclusiveGroupIdMapping.reset();
  _startedQuestOfGroup.Clear();
  _craftIdToQuestIdLockingMapping.reset();
  _allParentsMapping.Clear();
  // Stopping can't change the maps, but copy them all the same: a quest may call back. One whose
  // stop throws, in a listener of its tasks say, leaves the others to stop.
  for (const auto& quest : _completedQuests.Values())
    Log::Guard("stopping a completed quest", [&] { quest->Stop(); });
  _completedQuests.Clear();
  for (const auto& quest : _activeQuests.Values())
    Log::Guard("stopping an active quest", [&] { quest->Stop(); });
  _activeQuests.Clear();
  _questChainManager->CleanUp();
}

void QuestManager::ResetQuestMaps() {
  CleanUpQuestMaps();
  // A quest whose start throws, in a listener of its start say, stays in the maps as far as it got,
  // so that the next reset or the end stops it, and leaves the rest of the quests to sort and start
  // and the listeners of the reset to hear it.
  {
    struct Resetting {
      int& depth;
      explicit Resetting(int& d) : depth(++d) {}
      ~Resetting() { --depth; }
    } const resetting(_resettingQuestMaps);
    for (const auto& quest : _questMap.Values()) {
      Log::Guard("sorting and starting a quest", [&] {
        if (quest->IsComplete()) {
          _completedQuests[quest->Id()] = quest;
        } else if (quest->CanStart()) {
          _activeQuests[quest->Id()] = quest;
          quest->Start();
        }
        for (const auto& task : quest->Tasks()) task->SyncProgress();
        _questChainManager->AddQuest(quest);
      });
    }
  }
  // Its listeners too: one that throws is logged, and the others and the chains' check still come.
  const auto logListenerError = [](const std::exception& error) {
    Log::Exception(error, "a listener of the reset of the quest maps");
  };
  OnQuestMapReset().InvokeEach(logListenerError);
  QuestMapReset().InvokeEach(logListenerError);
  _questChainManager->ValidateChains();
}

bool QuestManager::IsActiveQuest(int questId) const {
  const auto* quest = _activeQuests.Find(questId);
  return quest && !(*quest)->IsExpired();
}

bool QuestManager::IsQuestIdCompleted(int questId) const {
  return _completedQuests.Contains(questId);
}

void QuestManager::QuestStarted(const Ref<IQuest>& quest) {
  const auto progress = QuestProgressDictionary::Instance();
  // A task whose count can't be read leaves the others to be brought up to date, and the start to
  // be told, rather than the quest standing half-counted and its start unheard.
  if (progress->HasQuestIdBeenStarted(quest->Id())) {
    for (const auto& task : quest->Tasks()) {
      Log::Guard("updating a started quest's task",
                 [&] { task->UpdateProgressAndCompleteIfNeeded(); });
    }
    return;
  }
  Queue(New<StartQuestChangeEventMessage>(quest->Id()));
  if (progress->HasData()) progress->StartQuest(quest->Id());
  for (const auto& task : quest->Tasks()) {
    Log::Guard("updating a started quest's task", [&] {
      task->SyncProgress();
      task->UpdateProgressAndCompleteIfNeeded();
    });
  }
  quest->Touch();
  OnQuestStarted().Invoke(quest);
}

void QuestManager::QuestComplete(const Ref<IQuest>& quest) {
  const int questId = quest->Id();
  if (const auto* pending = _coroutines.Find(questId)) (*pending)->Stop();

  const Weak<QuestManager> self = this;
  const auto helper = Core::CoroutineHelper::StartCoroutine(DelayedQuestComplete(self, quest),
                                                            Closure([self, questId](bool stopped) {
                                                              // A routine stopped by a later report
                                                              // leaves the newer entry alone.
                                                              if (stopped) return;
                                                              if (const auto owner = self.Lock())
                                                                owner->_coroutines.Remove(questId);
                                                            }));
  if (helper && helper->IsRunning()) _coroutines[questId] = helper;
}

Routine QuestManager::DelayedQuestComplete(Weak<QuestManager> manager, Ref<IQuest> quest) {
  co_await NextFrame();
  while (BlockingCallInProgress()) co_await NextFrame();
  if (const auto owner = manager.Lock()) owner->FinishQuestCompletion(quest);
}

void QuestManager::FinishQuestCompletion(const Ref<IQuest>& quest) {
  if (!quest->CanComplete()) return;
  _activeQuests.Remove(quest->Id());
  if (_completedQuests.Contains(quest->Id())) return;
  Queue(New<QuestCompleteChangeEventMessage>(quest->Id()));
  CompleteQuestProgress(quest);
  // The completion is already recorded and told: a child whose start throws, in a listener of its
  // start say, stays active as far as it got and leaves the other children to start, and this
  // quest's rewards and its completion's listeners to come, as a reset of the maps does.
  for (const int childId : quest->GetData()->childIds) {
    const auto child = LoadQuestById(childId);
    if (!child) continue;
    Log::Guard("starting a completed quest's child", [&] {
      if (!child->CanStart()) return;
      _activeQuests[childId] = child;
      child->Start();
    });
  }
  quest->OnQuestCompleted();
  OnQuestComplete().Invoke(quest);
}

void QuestManager::CompleteQuestProgress(const Ref<IQuest>& quest) {
  _activeQuests.Remove(quest->Id());
  _completedQuests[quest->Id()] = quest;
  QuestProgressDictionary::Instance()->CompleteQuest(quest->Id());
}

void QuestManager::CompleteExpiredQuestProgress(const Ref<IQuest>& quest) {
  const auto progress = QuestProgressDictionary::Instance();
  if (!progress->HasQuestIdBeenStarted(quest->Id())) progress->StartQuest(quest->Id());
  CompleteQuestProgress(quest);
}

Ref<IQuestTask> QuestManager::AsQuestTask(Tasks::ITask& task) const {
  return Ref<IQuestTask>(dynamic_cast<IQuestTask*>(&task));
}

void QuestManager::OnTaskProgressUpdate(Tasks::ITask& task) {
  const auto questTask = AsQuestTask(task);
  if (!questTask) return;
  if (questTask->ShouldSendChangeEventOnProgress()) {
    Queue(New<QuestTaskChangeEventMessage>(questTask->QuestId(), questTask->GetProgress(),
                                           questTask->TaskIndex(),
                                           questTask->GetTaskType().GetIntValue()));
  }
  const auto quest = LoadQuestById(questTask->QuestId());
  if (!quest) return;
  quest->Touch();
  OnQuestTaskProgress().Invoke(questTask);
}

void QuestManager::OnTaskComplete(Tasks::ITask& task) {
  if (const auto questTask = AsQuestTask(task)) OnQuestTaskComplete().Invoke(questTask);
}

void QuestManager::QuestTaskStarted(IQuestTask& task) {
  OnQuestTaskStarted().Invoke(Ref<IQuestTask>(&task));
}

void QuestManager::QuestTaskStopped(IQuestTask& task) {
  OnQuestTaskStopped().Invoke(Ref<IQuestTask>(&task));
}

bool QuestManager::SkipQuestTask(int questId, int taskIndex) {
  const auto quest = LoadQuestById(questId);
  if (!quest) return false;
  const auto task = quest->GetTaskWithIndex(taskIndex);
  if (!task || !task->Skip()) return false;
  quest->Touch();
  return true;
}

Ref<QuestChain> QuestManager::FindQuestChain(const IQuest& quest) const {
  return _questChainManager->NamedQuestChain(quest.ChainName());
}

bool QuestManager::IsChainQuest(const IQuest& quest) const {
  return static_cast<bool>(FindQuestChain(quest));
}

int QuestManager::GetFinalChainExpirationRewardFavorCost(const IQuest& quest) const {
  if (const auto chain = FindQuestChain(quest)) return chain->FinalChainExpirationRewardCost();
  return quest.GetData()->expirationRewardFavorCost;
}

bool QuestManager::CanCompleteExpiredQuest(const IQuest& quest, bool buyReward) const {
  if (!buyReward) return true;
  const int cost = GetFinalChainExpirationRewardFavorCost(quest);
  if (cost < 1) return false;
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAfford(
      cost, Currency::CurrencyType::FAVORPOINTS);
}

bool QuestManager::CompleteExpiredQuest(int questId, bool buyReward) {
  const auto quest = LoadQuestById(questId);
  // One that is done already, bought or counted, ends no second time: it would pay and pay out
  // again where the server, which has it done, takes nothing.
  if (!quest || quest->IsComplete() || !CanCompleteExpiredQuest(*quest, buyReward)) return false;
  CompleteExpiredQuestProgress(quest);
  int cost = 0;
  if (buyReward) {
    cost = GetFinalChainExpirationRewardFavorCost(*quest);
    Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(
        cost, Currency::CurrencyType::FAVORPOINTS);
    if (const auto chain = FindQuestChain(*quest)) {
      for (int i = 0; i < chain->ChainQuestLength(); ++i) {
        const auto member = chain->GetQuestByIndex(i);
        if (member->Id() != questId) CompleteExpiredQuestProgress(member);
      }
      chain->FinalQuest()->OnQuestCompleted();
    } else {
      quest->OnQuestCompleted();
    }
  }
  Queue(New<CompleteExpiredQuestChangeEventMessage>(questId, cost));
  OnExpiredQuestComplete().Invoke(quest);
  ResetQuestMaps();
  return true;
}

const std::vector<int>& QuestManager::QuestIdsOfMutuallyExclusiveGroup(int groupId) {
  static const std::vector<int> kNone;
  if (!_mutuallyExclusiveGroupIdMapping) {
    _mutuallyExclusiveGroupIdMapping.emplace();
    for (const auto& [id, quest] : _questMap) {
      (*_mutuallyExclusiveGroupIdMapping)[quest->GetData()->mutuallyExclusiveGroupId].push_back(id);
    }
  }
  const std::vector<int>* ids = _mutuallyExclusiveGroupIdMapping->Find(groupId);
  return ids ? *ids : kNone;
}

std::vector<int> QuestManager::GetQuestIdsForMutuallyExclusiveGroupId(int groupId) {
  return QuestIdsOfMutuallyExclusiveGroup(groupId);
}

bool QuestManager::IsQuestOfMutuallyExclusiveGroupStarted(int groupId) {
  const auto progress = QuestProgressDictionary::Instance();
  if (!progress->HasData()) return false;
  // A reply's quests may all share one group: walked at each of them, the group cost the square
  // of their number. The members start one at a time, so the one found started answers the rest.
  if (const int* known = _startedQuestOfGroup.Find(groupId);
      known && progress->HasQuestIdBeenStarted(*known)) {
    return true;
  }
  for (const int id : QuestIdsOfMutuallyExclusiveGroup(groupId)) {
    if (progress->HasQuestIdBeenStarted(id)) {
      _startedQuestOfGroup[groupId] = id;
      return true;
    }
  }
  return false;
}

int QuestManager::QuestIdLockingCraftId(int craftId) {
  if (!_craftIdToQuestIdLockingMapping) {
    _craftIdToQuestIdLockingMapping.emplace();
    for (const auto& [id, quest] : _questMap) {
      const int craft = quest->GetData()->rewardUnlockCraftId;
      if (craft > 0) (*_craftIdToQuestIdLockingMapping)[craft] = id;
    }
  }
  return _craftIdToQuestIdLockingMapping->GetOr(craftId, 0);
}

bool QuestManager::IsCraftIdLockedByUncompletedQuest(int craftId) {
  const int questId = QuestIdLockingCraftId(craftId);
  return questId >= 1 && !_completedQuests.Contains(questId);
}

std::set<int> QuestManager::AllParentsForQuestId(int questId) {
  return KnownParentsForQuestId(questId);
}

const std::set<int>& QuestManager::KnownParentsForQuestId(int questId) {
  if (const auto* known = _allParentsMapping.Find(questId)) return *known;
  std::set<int> parents;
  std::deque<int> queue;
  const auto enqueueParents = [&](const QuestMessage& data) {
    for (const int id : data.parentIds) {
      if (!parents.contains(id)) queue.push_back(id);
    }
    for (const int id : data.orParentIds) {
      if (!parents.contains(id)) queue.push_back(id);
    }
  };
  if (const auto quest = LoadQuestById(questId)) enqueueParents(*quest->GetData());
  while (!queue.empty()) {
    const int id = queue.front();
    queue.pop_front();
    // A quest reached twice before it was added is walked once.
    if (parents.contains(id)) continue;
    const auto parent = LoadQuestById(id);
    if (!parent) continue;
    enqueueParents(*parent->GetData());
    parents.insert(id);
  }
  return _allParentsMapping[questId] = std::move(parents);
}

bool QuestManager::IsQuestIdInRecursiveParentsForQuestId(int parentQuestId, int questId) {
  return KnownParentsForQuestId(questId).contains(parentQuestId);
}

REGISTER_TYPE(QuestUserLevelListener);
REGISTER_TYPE(QuestManagerDebug);
REGISTER_TYPE(QuestProgressInspector);

void QuestUserLevelListener::OnWake() {
  _userInfoChanged = Core::UserInfo::OnUserInfoChanged().Subscribe(
      Bind(this, &QuestUserLevelListener::HandleUserInfoChanged));
}

void QuestUserLevelListener::OnDestroy() {
  _userInfoChanged.Reset();
}

void QuestUserLevelListener::HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType key) {
  using Key = Core::UserInfo::UserInfoKeyType;
  if (key == Key::Experience) {
    if (!Core::UserInfo::IsAvailable()) return;
    Events::EventManager::Broadcast(Events::HaveExpEvent{Core::UserInfo::Instance()->Experience()});
  } else if (key == Key::Level) {
    const auto manager = QuestManager::Instance();
    if (manager->ReadyForQuests()) manager->ResetQuestMaps();
  }
}

}  // namespace Tarnix::Quests
