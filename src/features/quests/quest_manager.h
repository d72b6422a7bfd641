#pragma once

#include <set>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/user_info.h"
#include "core/events/qz_event.h"
#include "core/forward.h"
#include "core/lifecycle/managed_singleton.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "features/quests/quest.h"
#include "features/quests/quest_chain.h"

namespace Tarnix::Quests {

/// What features and screens ask of the quests.
class IQuestManager : public virtual Object {
 public:
  /// After every rebuild of the active and completed quests. The event itself is the contract's,
  /// so that whoever holds a quest manager by it hears the one event that the manager raises.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Core::QzEvent<>& QuestMapReset() { return _questMapReset; }
  /// Every quest of the quest data, by id, in the data's order.
  virtual OrderedMap<int, Ref<IQuest>>& QuestMap() = 0;

 private:
  Core::QzEvent<> _questMapReset;
};

/// Owns every quest by id, starts the ones whose conditions hold, completes them once their tasks
/// are done, starts the children that a completion unlocks, and tells the server.
class QuestManager final : public Core::ManagedSingleton<QuestManager>,
                           public IQuestManager,
                           public Tasks::ITaskDelegate {
 public:
  static constexpr char kQuestManagerFeature[] = "QuestManager";

  // Raised for every quest; the argument is the task or quest concerned.
  static Core::QzEvent<const Ref<IQuestTask>&>& OnQuestTaskStarted();
  static Core::QzEvent<const Ref<IQuestTask>&>& OnQuestTaskProgress();
  static Core::QzEvent<const Ref<IQuestTask>&>& OnQuestTaskComplete();
  static Core::QzEvent<const Ref<IQuestTask>&>& OnQuestTaskStopped();
  /// Only the first start of a quest, when it had no progress yet.
  static Core::QzEvent<const Ref<IQuest>&>& OnQuestStarted();
  /// Last step of a completion, after the rewards.
  static Core::QzEvent<const Ref<IQuest>&>& OnQuestComplete();
  static Core::QzEvent<const Ref<IQuest>&>& OnExpiredQuestComplete();
  /// Before `QuestMapReset`, at the end of every rebuild.
  using QuestMapDelegate = Core::QzEvent<>;
  /// It starts with no handler: raised to nobody, an event does nothing.
  static QuestMapDelegate& OnQuestMapReset();

  QuestManager();

  void Initialize();
  void Dispose() override;

  OrderedMap<int, Ref<IQuest>>& QuestMap() override { return _questMap; }
  /// Empty for an unknown id.
  Ref<IQuest> LoadQuestById(int questId) const;
  void AddQuestToMap(const Ref<IQuest>& quest);
  void PreQuestMapUpdate();
  void PostQuestMapUpdate();
  bool ReadyForQuests() const;
  void ResetQuestMaps();
  /// True while a reset sorts and starts the quests of the map, before its listeners hear it: what
  /// follows the whole map can wait for the reset rather than redo its work at each start.
  bool IsResettingQuestMaps() const { return _resettingQuestMaps > 0; }

  const OrderedMap<int, Ref<IQuest>>& GetActiveQuests() const { return _activeQuests; }
  const OrderedMap<int, Ref<IQuest>>& GetCompletedQuests() const { return _completedQuests; }
  bool IsActiveQuest(int questId) const;
  bool IsQuestIdCompleted(int questId) const;

  void QuestStarted(const Ref<IQuest>& quest);
  /// Completes it a frame later, once no blocking request is out; a second report replaces the
  /// first.
  void QuestComplete(const Ref<IQuest>& quest);

  void OnTaskProgressUpdate(Tasks::ITask& task) override;
  void OnTaskComplete(Tasks::ITask& task) override;
  void QuestTaskStarted(IQuestTask& task);
  void QuestTaskStopped(IQuestTask& task);

  /// Pays the task's skip price; false when it couldn't be paid or there is no such task.
  bool SkipQuestTask(int questId, int taskIndex);

  bool IsChainQuest(const IQuest& quest) const;
  /// Empty when the quest is in no chain.
  Ref<QuestChain> FindQuestChain(const IQuest& quest) const;
  int GetFinalChainExpirationRewardFavorCost(const IQuest& quest) const;
  bool CanCompleteExpiredQuest(const IQuest& quest, bool buyReward) const;
  bool CompleteExpiredQuest(int questId, bool buyReward);

  std::vector<int> GetQuestIdsForMutuallyExclusiveGroupId(int groupId);
  /// Whether a quest of the group has been started. Asked at each quest of a rebuild, it answers
  /// at once from the member that it found started before, while that one still is.
  bool IsQuestOfMutuallyExclusiveGroupStarted(int groupId);
  /// 0 when no quest unlocks the craft.
  int QuestIdLockingCraftId(int craftId);
  bool IsCraftIdLockedByUncompletedQuest(int craftId);
  /// A copy of the set kept for the id, which the next rebuild or a new id may move or drop.
  std::set<int> AllParentsForQuestId(int questId);
  bool IsQuestIdInRecursiveParentsForQuestId(int parentQuestId, int questId);

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  static Routine DelayedQuestComplete(Weak<QuestManager> manager, Ref<IQuest> quest);
  void FinishQuestCompletion(const Ref<IQuest>& quest);
  void CleanUpQuestMaps();
  void StopPendingCompletions();
  void CompleteQuestProgress(const Ref<IQuest>& quest);
  void CompleteExpiredQuestProgress(const Ref<IQuest>& quest);
  Ref<IQuestTask> AsQuestTask(Tasks::ITask& task) const;
  const std::set<int>& KnownParentsForQuestId(int questId);
  const std::vector<int>& QuestIdsOfMutuallyExclusiveGroup(int groupId);

  OrderedMap<int, Ref<Core::CoroutineHelper>> _coroutines;
  OrderedMap<int, Ref<IQuest>> _completedQuests;
  OrderedMap<int, Ref<IQuest>> _activeQuests;
  OrderedMap<int, Ref<IQuest>> _questMap;
  Ref<QuestChainManager> _questChainManager;
  std::optional<OrderedMap<int, std::vector<int>>> _mutuallyExclusiveGroupIdMapping;
  /// The member of each group last found started, dropped with the group mapping.
  OrderedMap<int, int> _startedQuestOfGroup;
  static inline Static<Core::QzEvent<const Ref<IQuestTask>&>> _onQuestTaskStarted;
  static inline Static<Core::QzEvent<const Ref<IQuestTask>&>> _onQuestTaskProgress;
  static inline Static<Core::QzEvent<const Ref<IQuestTask>&>> _onQuestTaskComplete;
  static inline Static<Core::QzEvent<const Ref<IQuestTask>&>> _onQuestTaskStopped;
  static inline Static<Core::QzEvent<const Ref<IQuest>&>> _onQuestStarted;
  static inline Static<Core::QzEvent<const Ref<IQuest>&>> _onQuestComplete;
  static inline Static<Core::QzEvent<const Ref<IQuest>&>> _onExpiredQuestComplete;
  static inline Static<QuestMapDelegate> _onQuestMapReset;
  // `QuestMapReset`, which stands here in the order of the fields, is the contract's (above).
  std::optional<OrderedMap<int, int>> _craftIdToQuestIdLockingMapping;
  OrderedMap<int, std::set<int>> _allParentsMapping;
  Subscription _gameContextUpdated;
  int _resettingQuestMaps = 0;
};

/// Re-evaluates the quests when the player levels up, and tells experience tasks the new total.
/// Scenes carry one, or a level-up starts no quests.
class QuestUserLevelListener final : public Behaviour {
 public:
  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType key);

  Subscription _userInfoChanged;
};

/// Marks the scene object where a developer looks at the quest manager in the editor; it does
/// nothing itself.
class QuestManagerDebug final : public Behaviour {};

/// Marks the scene object where a developer looks at one quest's progress record; it does nothing
/// itself.
class QuestProgressInspector final : public Behaviour {};

}  // namespace Tarnix::Quests
