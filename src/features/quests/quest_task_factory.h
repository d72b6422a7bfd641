#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "features/quests/quest_task.h"

namespace Tarnix::Quests {

/// Makes the task object of the class that is registered for a task message's type.
///
///     REGISTER_QUEST_TASK(TotalDaubQuestTask, AppQuestTaskType::QuestTaskBingoTotalDaub);
class QuestTaskFactory final {
 public:
  using Maker = Ref<QuestTask> (*)(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

  QuestTaskFactory() = delete;

  /// Takes the registered table once; logs and makes no tasks while it is empty.
  static void InitializeQuestTasks();
  /// Empty for a type that has no class, or before the table was taken.
  static Ref<IQuestTask> MakeQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  /// The registered type of every task class, in registration order.
  static const OrderedMap<QuestTaskType, Maker>& RegisteredTaskTypes();

  static constexpr char serializedQuestTasksFileName[] = "QuestTaskFactory";

  /// A build step that the game never runs: makes one task of every class, without a message or
  /// a quest, and stores the type that each reports against the class's name as the resource
  /// "QuestTaskFactory" under the content sources. A class that reports another type than the one
  /// it registered under shows up there.
  static void SerializeTaskTypeMapForBuild(const std::filesystem::path& contentSources);

  struct Detail {
    static bool Register(QuestTaskType type, Maker maker, const char* className);

    template <class T>
    static Ref<QuestTask> Make(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest) {
      Ref<T> task = New<T>(std::move(message), quest);
      task->Setup();
      return task;
    }
  };

 private:
  /// The class of each task type, empty until `InitializeQuestTasks` has taken the table.
  static inline Static<OrderedMap<QuestTaskType, Maker>> _taskTypeToClassMap;
  static inline Static<bool> _initialized;
};

/// Indexes the started quest tasks by type, for features that ask which tasks want something.
class QuestTaskRegistry final : public Core::Singleton<QuestTaskRegistry> {
 public:
  using Predicate = std::function<bool(const IQuestTask&)>;

  void OnWake() override;
  void OnDestroy() override;

  std::vector<Ref<IQuestTask>> GetActiveTasks(QuestTaskType taskType) const;
  std::vector<Ref<IQuestTask>> GetActiveTasksMatchingCondition(QuestTaskType taskType,
                                                               const Predicate& predicate) const;
  std::vector<Ref<IQuestTask>> GetActiveTasksMatchingCondition(
      std::span<const QuestTaskType> taskTypes, const Predicate& predicate) const;

 private:
  void HandleTaskStarted(const Ref<IQuestTask>& task);
  void HandleTaskStoppedOrComplete(const Ref<IQuestTask>& task);

  OrderedMap<QuestTaskType, OrderedMap<std::string, Ref<IQuestTask>>> _questTasks;
  std::vector<Subscription> _subscriptions;
};

/// The craft queries over the registry: of the craft tasks among those types, the ones whose quest
/// is visible and unexpired and whose criteria accept the craft or item.
namespace QuestTaskRegistryCraftExtensions {
QuestTaskRegistry::Predicate FilterCraftTasksByCraftId(int craftId);
QuestTaskRegistry::Predicate FilterCraftTasksByProductItemId(int itemId);
std::vector<Ref<IQuestTask>> GetActiveCraftTasksRequiringCraftId(
    const QuestTaskRegistry& registry, std::span<const QuestTaskType> taskTypes, int craftId);
std::vector<Ref<IQuestTask>> GetActiveCraftTasksRequiringProductItemId(
    const QuestTaskRegistry& registry, std::span<const QuestTaskType> taskTypes, int itemId);
}  // namespace QuestTaskRegistryCraftExtensions

}  // namespace Tarnix::Quests

#define REGISTER_QUEST_TASK(Class, taskType)                       \
  [[maybe_unused]] static const bool kRegisteredQuestTask##Class = \
      ::Tarnix::Quests::QuestTaskFactory::Detail::Register(        \
          taskType, &::Tarnix::Quests::QuestTaskFactory::Detail::Make<Class>, #Class)
