#pragma once

#include <functional>
#include <string>
#include <vector>

#include "features/quests/task.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"

namespace Tarnix::Quests {

class IQuest;

/// The server's number for a kind of quest task. Two built apart with one number are one type.
class QuestTaskType {
 public:
  constexpr QuestTaskType() = default;
  constexpr explicit QuestTaskType(int value) : _internalValue(value) {}
  constexpr int GetIntValue() const { return _internalValue; }
  constexpr bool operator==(const QuestTaskType&) const = default;

  static const QuestTaskType QuestTaskNone;
  static const QuestTaskType QuestTaskItemGain;
  static const QuestTaskType QuestTaskItemHave;
  static const QuestTaskType QuestTaskItemPlace;
  static const QuestTaskType QuestTaskItemUpgrade;
  static const QuestTaskType QuestTaskOnBoardCompleteItemHave;
  static const QuestTaskType QuestTaskItemHaveOnce;
  static const QuestTaskType QuestTaskGiftSend;
  static const QuestTaskType QuestTaskGiftReceive;
  static const QuestTaskType QuestTaskUserFBConnect;
  static const QuestTaskType QuestTaskHaveExp;
  static const QuestTaskType QuestTaskExpandBlock;
  static const QuestTaskType QuestTaskExpandHave;
  static const QuestTaskType QuestTaskExpandOwn;
  static const QuestTaskType QuestTaskSpendCoins;
  static const QuestTaskType QuestTaskSpendCoinsOnItem;
  static const QuestTaskType QuestTaskSpendInventoryItems;
  static const QuestTaskType QuestTaskInstallBinary;
  static const QuestTaskType QuestTaskLevelUpBinary;
  static const QuestTaskType QuestTaskLoginBinary;
  static const QuestTaskType QuestTaskReachIslandBinary;
  static const QuestTaskType QuestTaskCompletePuzzleLevelWithRating;
  static const QuestTaskType QuestTaskPlayAnyLevel;
  static const QuestTaskType QuestTaskStartCraft;
  static const QuestTaskType QuestTaskHarvestCraft;
  static const QuestTaskType QuestTaskSubmitOrder;
  static const QuestTaskType QuestTaskEarnCoins;
  static const QuestTaskType QuestTaskCompleteTimedOrder;
  static const QuestTaskType QuestTaskCompleteTimedOrderset;
  static const QuestTaskType QuestTaskDestroyTiles;
  static const QuestTaskType QuestTaskDestroyTilesSingleMove;
  static const QuestTaskType QuestTaskDestroyTilesAndWin;
  static const QuestTaskType QuestTaskHaveStarsOnWorld;
  static const QuestTaskType QuestTaskCollectBabies;
  static const QuestTaskType QuestTaskHarvestGlobalCraftProduct;

 private:
  int _internalValue = 0;
};

inline constexpr QuestTaskType QuestTaskType::QuestTaskNone{0};
inline constexpr QuestTaskType QuestTaskType::QuestTaskItemGain{10};
inline constexpr QuestTaskType QuestTaskType::QuestTaskItemHave{11};
inline constexpr QuestTaskType QuestTaskType::QuestTaskItemPlace{12};
inline constexpr QuestTaskType QuestTaskType::QuestTaskItemUpgrade{13};
inline constexpr QuestTaskType QuestTaskType::QuestTaskOnBoardCompleteItemHave{14};
inline constexpr QuestTaskType QuestTaskType::QuestTaskItemHaveOnce{19};
inline constexpr QuestTaskType QuestTaskType::QuestTaskGiftSend{50};
inline constexpr QuestTaskType QuestTaskType::QuestTaskGiftReceive{51};
inline constexpr QuestTaskType QuestTaskType::QuestTaskUserFBConnect{62};
inline constexpr QuestTaskType QuestTaskType::QuestTaskHaveExp{63};
inline constexpr QuestTaskType QuestTaskType::QuestTaskExpandBlock{81};
inline constexpr QuestTaskType QuestTaskType::QuestTaskExpandHave{82};
inline constexpr QuestTaskType QuestTaskType::QuestTaskExpandOwn{83};
inline constexpr QuestTaskType QuestTaskType::QuestTaskSpendCoins{100};
inline constexpr QuestTaskType QuestTaskType::QuestTaskSpendCoinsOnItem{101};
inline constexpr QuestTaskType QuestTaskType::QuestTaskSpendInventoryItems{102};
inline constexpr QuestTaskType QuestTaskType::QuestTaskInstallBinary{150};
inline constexpr QuestTaskType QuestTaskType::QuestTaskLevelUpBinary{151};
inline constexpr QuestTaskType QuestTaskType::QuestTaskLoginBinary{152};
inline constexpr QuestTaskType QuestTaskType::QuestTaskReachIslandBinary{153};
inline constexpr QuestTaskType QuestTaskType::QuestTaskCompletePuzzleLevelWithRating{224};
inline constexpr QuestTaskType QuestTaskType::QuestTaskPlayAnyLevel{225};
inline constexpr QuestTaskType QuestTaskType::QuestTaskStartCraft{240};
inline constexpr QuestTaskType QuestTaskType::QuestTaskHarvestCraft{241};
inline constexpr QuestTaskType QuestTaskType::QuestTaskSubmitOrder{424};
inline constexpr QuestTaskType QuestTaskType::QuestTaskEarnCoins{571};
inline constexpr QuestTaskType QuestTaskType::QuestTaskCompleteTimedOrder{680};
inline constexpr QuestTaskType QuestTaskType::QuestTaskCompleteTimedOrderset{681};
inline constexpr QuestTaskType QuestTaskType::QuestTaskDestroyTiles{960};
inline constexpr QuestTaskType QuestTaskType::QuestTaskDestroyTilesSingleMove{961};
inline constexpr QuestTaskType QuestTaskType::QuestTaskDestroyTilesAndWin{962};
inline constexpr QuestTaskType QuestTaskType::QuestTaskHaveStarsOnWorld{966};
inline constexpr QuestTaskType QuestTaskType::QuestTaskCollectBabies{967};
inline constexpr QuestTaskType QuestTaskType::QuestTaskHarvestGlobalCraftProduct{1205};

/// When a task's progress travels to the server.
enum class SendQTChangeEventMode { NeverSend = 0, SendOnCompletion = 1, AlwaysSend = 2 };

/// One task of a quest, as the quest, the manager and the screens see it. What every task answers
/// (starting, stopping, completion, progress and target) it takes from `ITask`, which it extends,
/// so those operations stand first, before the quest's own: a quest task is handed wherever a task
/// is asked for, and a base's slots come ahead of its class's.
class IQuestTask : public virtual Tasks::ITask {
 public:
  virtual int QuestId() const = 0;
  virtual int TaskIndex() const = 0;
  /// Favor points; 0 when the task can't be skipped or is done.
  virtual int SkipCost() const = 0;
  virtual bool ActionButtonShouldDismissQuestView() const = 0;
  virtual QuestTaskType GetTaskType() const = 0;
  virtual bool ShouldSendChangeEventOnProgress() const = 0;
  /// Never empty: a task built without a message answers an empty one.
  virtual Ref<QuestTaskMessage> GetData() const = 0;
  virtual void SyncProgress() = 0;
  /// Pays the skip price in favor points: true when it was paid.
  virtual bool CanSkip() = 0;
  /// False, and nothing paid, for a task that is done or whose quest is.
  virtual bool Skip() = 0;
  virtual void UpdateProgressAndCompleteIfNeeded() = 0;
  /// Recounts what the task reads from the game's state: true when that changed the progress.
  virtual bool UpdateProgress() = 0;
  virtual bool IsCrossPromoQuestTask() const = 0;
  /// The owning quest, or empty once the quest map has let it go.
  virtual Ref<IQuest> GetQuest() const = 0;
};

namespace IQuestTaskExtensions {
/// The key of a task among all quests' tasks: the quest id and the task index.
std::string GetTaskHashCode(const IQuestTask& task);
}  // namespace IQuestTaskExtensions
using IQuestTaskExtensions::GetTaskHashCode;

/// One task's progress inside its quest's progress record, which the quest progress model owns.
class UserQuestProgress final : public Tasks::ITaskProgress {
 public:
  UserQuestProgress(Ref<QuestProgressMessage> message, int taskIndex)
      : _message(std::move(message)), _taskIndex(taskIndex) {}

  /// 0 without a record.
  double GetProgress() const override;
  /// In memory only; nothing without a record.
  void SetProgress(double progress) override;

 private:
  Ref<QuestProgressMessage> _message;
  int _taskIndex;
};

/// What every quest task shares whatever event it counts: its message, criteria, progress record,
/// reporting and skipping. Build through `QuestTaskFactory` or call `Setup()` after construction,
/// which runs the overridable criteria step.
class QuestTask : public Tasks::CountingTask, public virtual IQuestTask {
 public:
  enum class QuestTaskCriterionType { AND = 0, OR = 1 };

  QuestTask() = default;
  QuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  QuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, QuestTaskType taskType,
            SendQTChangeEventMode sendCEMode);

  /// The second construction step: criteria, when the message has any, then the progress record.
  void Setup();

  int QuestId() const final;
  int TaskIndex() const final;
  int SkipCost() const final;
  bool ActionButtonShouldDismissQuestView() const override { return true; }
  QuestTaskType GetTaskType() const final { return _taskType; }
  bool ShouldSendChangeEventOnProgress() const final;
  Ref<QuestTaskMessage> GetData() const final;
  void SyncProgress() final;
  bool CanSkip() final;
  bool Skip() final;
  void UpdateProgressAndCompleteIfNeeded() final;
  bool UpdateProgress() override { return false; }
  bool IsCrossPromoQuestTask() const override;
  Ref<IQuest> GetQuest() const final { return _quest.Lock(); }

  void Start() override;
  void Stop() override;
  bool IsComplete() const override;
  double GetProgress() const override;
  double GetTarget() const override;
  bool IsSkipped() const;

  /// Empty when the message carries no criterion.
  const std::optional<std::vector<Ref<Core::IRequirementMatcher>>>& Criteria() const {
    return _criteria;
  }

 protected:
  virtual QuestTaskCriterionType CriterionType() const { return QuestTaskCriterionType::AND; }
  virtual void SetupCriteria();
  virtual bool CanStillUpdateWhenComplete() const { return false; }

  bool MatchesCriteria(const Core::IMatchable& eventReceived) const override;
  bool CanStart() const override;
  void CompleteTask() override;
  bool QuestHasExpired() const;

  /// The criteria's numbers, read in decimal; empty for anything else.
  static std::optional<int> ParseExactTarget(const std::string& text);

  Weak<IQuest> _quest;
  Ref<QuestTaskMessage> _taskMessage;
  Ref<QuestProgressMessage> _progressMessage;
  SendQTChangeEventMode _sendCEMode = SendQTChangeEventMode::NeverSend;
  std::optional<std::vector<Ref<Core::IRequirementMatcher>>> _criteria;
  QuestTaskType _taskType = QuestTaskType::QuestTaskNone;
};

/// A quest task that counts the game events of type `T`.
template <class T>
class QuestTaskBase : public Tasks::TaskBase<T, QuestTask> {
 public:
  using Tasks::TaskBase<T, QuestTask>::TaskBase;

 protected:
  bool IsEventValid(const T& eventReceived) const override {
    return !this->QuestHasExpired() && Tasks::TaskBase<T, QuestTask>::IsEventValid(eventReceived);
  }
};

/// A quest task whose criteria name the puzzle game's tiles and levels by key.
template <class T>
class TilesQuestTask : public QuestTaskBase<T> {
 public:
  using QuestTaskBase<T>::QuestTaskBase;

 protected:
  void SetupCriteria() override;
};

/// Builds the key-value criteria of the puzzle game's tasks: category, name and exact target, as
/// `withCategory` says.
std::vector<Ref<Core::IRequirementMatcher>> MakeKeyValueCriteria(const QuestTaskMessage& message,
                                                                 bool withCategory);

template <class T>
void TilesQuestTask<T>::SetupCriteria() {
  this->_criteria = MakeKeyValueCriteria(*this->_taskMessage, true);
}

/// Stands for a task of a type that the client can't run. It never listens and never completes.
class NotImplementedQuestTask final : public QuestTaskBase<Events::IEvent> {
 public:
  NotImplementedQuestTask() = default;
  NotImplementedQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

  void AttachToEvents() override {}
  bool IsComplete() const override { return false; }

 protected:
  bool HandleReceivedEvent(const Events::IEvent&) override { return true; }
};

using MatcherList = std::vector<Ref<Core::IRequirementMatcher>>;

/// A task about crafts or items, which the craft queries of `QuestTaskRegistry` look into.
class ICraftQuestTask : public virtual Object {
 public:
  virtual const std::optional<MatcherList>& Criteria() const = 0;
};

namespace ICraftQuestTaskExtensions {
/// Whether some criterion of the task accepts an item of that id.
bool RequiresItemId(const ICraftQuestTask& task, int itemId);
/// The same test over a task's criteria, for a task that is no craft task.
bool RequiresItemId(const std::optional<MatcherList>& criteria, int itemId);
/// Crafts present their id as an item's.
inline bool RequiresCraftId(const ICraftQuestTask& task, int craftId) {
  return RequiresItemId(task, craftId);
}
}  // namespace ICraftQuestTaskExtensions
using ICraftQuestTaskExtensions::RequiresCraftId;
using ICraftQuestTaskExtensions::RequiresItemId;

/// A task about the collectibles of a room at a collection level.
class ICollectionLevelQuestTask : public virtual Object {
 public:
  virtual const std::optional<MatcherList>& Criteria() const = 0;
};

}  // namespace Tarnix::Quests

template <>
struct std::hash<Tarnix::Quests::QuestTaskType> {
  size_t operator()(const Tarnix::Quests::QuestTaskType& type) const noexcept {
    return std::hash<int>()(type.GetIntValue());
  }
};
