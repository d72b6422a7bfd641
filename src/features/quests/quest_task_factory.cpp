/*
 * Static registrations fill a table from task type to maker function before main.
 * `InitializeQuestTasks` copies it once, and `MakeQuestTask` builds from that copy, so it makes
 * nothing until the copy exists. The registry keeps an index of started tasks, which the quest
 * manager's started, stopped and complete events maintain and the queries read. The craft filters
 * are predicates for those queries and look up the task's quest through the quest manager.
 */
#include "features/quests/quest_task_factory.h"

#include "base/log.h"
#include "core/storage/binary_serializer.h"
#include "engine/authoring/fields.h"
#include "features/quests/quest.h"
#include "features/quests/quest_manager.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Quests {
namespace {

// Filled before main by the task classes, and constant afterwards.
OrderedMap<QuestTaskType, QuestTaskFactory::Maker>& CompiledTable() {
  // A function-local static is built on first use, so a registration in another source file can
  // run before this file's own statics exist.
  static OrderedMap<QuestTaskType, QuestTaskFactory::Maker> table;
  return table;
}

// Kept beside the table, which holds one maker per type: when two classes register the same type,
// both stay in this list.
struct CompiledClass {
  QuestTaskFactory::Maker maker;
  const char* className;
};

std::vector<CompiledClass>& CompiledClasses() {
  static std::vector<CompiledClass> classes;
  return classes;
}

}  // namespace

// Returns a value only so that the macro can initialize a static flag with the call. A later
// registration of a type replaces the earlier maker.
bool QuestTaskFactory::Detail::Register(QuestTaskType type, Maker maker, const char* className) {
  CompiledTable()[type] = maker;
  CompiledClasses().push_back({maker, className});
  return true;
}

void QuestTaskFactory::SerializeTaskTypeMapForBuild(const std::filesystem::path& contentSources) {
  IntToStringDictionaryMessage map;
  for (const auto& [maker, className] : CompiledClasses()) {
    const Ref<QuestTask> task = maker(nullptr, nullptr);
    if (!task) continue;
    // A later class of the same type replaces an earlier one.
    map.data[task->GetTaskType().GetIntValue()] = className;
  }
  Core::BinarySerializer::SerializeToBinaryResource(map, serializedQuestTasksFileName,
                                                    contentSources);
}

const OrderedMap<QuestTaskType, QuestTaskFactory::Maker>& QuestTaskFactory::RegisteredTaskTypes() {
  return CompiledTable();
}

// An empty table leaves the flag unset, so a later call tries again. After a successful copy, new
// registrations no longer reach `MakeQuestTask`.
void QuestTaskFactory::InitializeQuestTasks() {
  if (*_initialized) return;
  if (CompiledTable().size() == 0) {
    Log::Error("Could not deserialize map of quest tasks");
    return;
  }
  *_taskTypeToClassMap = CompiledTable();
  *_initialized = true;
}

Ref<IQuestTask> QuestTaskFactory::MakeQuestTask(Ref<QuestTaskMessage> message,
                                                const Ref<IQuest>& quest) {
  if (!message) return nullptr;
  const Maker* maker = _taskTypeToClassMap->Find(QuestTaskType(message->taskType));
  // A number without a class gives an empty reference, not a `NotImplementedQuestTask`, which is
  // registered for type 0.
  if (!maker) return nullptr;
  // The type has to be read before this move, which gives the message away.
  return (*maker)(std::move(message), quest);
}

REGISTER_QUEST_TASK(NotImplementedQuestTask, QuestTaskType::QuestTaskNone);

REGISTER_TYPE(QuestTaskRegistry);

// Tasks that are already running aren't sought out here; the index learns of a task through its
// started event.
void QuestTaskRegistry::OnWake() {
  _subscriptions.push_back(QuestManager::OnQuestTaskStarted().Subscribe(
      Bind(this, &QuestTaskRegistry::HandleTaskStarted)));
  _subscriptions.push_back(QuestManager::OnQuestTaskStopped().Subscribe(
      Bind(this, &QuestTaskRegistry::HandleTaskStoppedOrComplete)));
  _subscriptions.push_back(QuestManager::OnQuestTaskComplete().Subscribe(
      Bind(this, &QuestTaskRegistry::HandleTaskStoppedOrComplete)));
}

void QuestTaskRegistry::OnDestroy() {
  _subscriptions.clear();
}

void QuestTaskRegistry::HandleTaskStarted(const Ref<IQuestTask>& task) {
  // The inner key is the quest id and task index, so a second start of the same task replaces its
  // entry instead of adding another.
  _questTasks[task->GetTaskType()][GetTaskHashCode(*task)] = task;
}

void QuestTaskRegistry::HandleTaskStoppedOrComplete(const Ref<IQuestTask>& task) {
  // Removal goes by type and key, not by object identity.
  if (auto* tasks = _questTasks.Find(task->GetTaskType())) tasks->Remove(GetTaskHashCode(*task));
}

std::vector<Ref<IQuestTask>> QuestTaskRegistry::GetActiveTasks(QuestTaskType taskType) const {
  const auto* tasks = _questTasks.Find(taskType);
  return tasks ? tasks->Values() : std::vector<Ref<IQuestTask>>();
}

std::vector<Ref<IQuestTask>> QuestTaskRegistry::GetActiveTasksMatchingCondition(
    QuestTaskType taskType, const Predicate& predicate) const {
  return GetActiveTasksMatchingCondition(std::span(&taskType, 1), predicate);
}

// Results follow the order of `taskTypes`, and a type listed twice yields its tasks twice. The
// predicate runs while the index is being walked, so it must not start or stop tasks.
std::vector<Ref<IQuestTask>> QuestTaskRegistry::GetActiveTasksMatchingCondition(
    std::span<const QuestTaskType> taskTypes, const Predicate& predicate) const {
  std::vector<Ref<IQuestTask>> result;
  for (const QuestTaskType type : taskTypes) {
    const auto* tasks = _questTasks.Find(type);
    if (!tasks) continue;
    for (const auto& [key, task] : *tasks) {
      if (predicate(*task)) result.push_back(task);
    }
  }
  return result;
}

namespace QuestTaskRegistryCraftExtensions {
namespace {

// Crafts present their id as an item's, so both filters are one test.
bool CraftTaskRequires(const IQuestTask& task, int id) {
  // A cast across to an interface that `IQuestTask` doesn't extend; it succeeds only when the
  // task's own class implements both.
  const auto* craftTask = dynamic_cast<const ICraftQuestTask*>(&task);
  if (!craftTask) return false;
  const auto quest = QuestManager::Instance()->LoadQuestById(task.QuestId());
  if (!quest) return false;
  return RequiresItemId(*craftTask, id) && !quest->IsExpired() && quest->IsVisible();
}

}  // namespace

QuestTaskRegistry::Predicate FilterCraftTasksByCraftId(int craftId) {
  return [craftId](const IQuestTask& task) { return CraftTaskRequires(task, craftId); };
}

QuestTaskRegistry::Predicate FilterCraftTasksByProductItemId(int itemId) {
  return [itemId](const IQuestTask& task) { return CraftTaskRequires(task, itemId); };
}

std::vector<Ref<IQuestTask>> GetActiveCraftTasksRequiringCraftId(
    const QuestTaskRegistry& registry, std::span<const QuestTaskType> taskTypes, int craftId) {
  return registry.GetActiveTasksMatchingCondition(taskTypes, FilterCraftTasksByCraftId(craftId));
}

std::vector<Ref<IQuestTask>> GetActiveCraftTasksRequiringProductItemId(
    const QuestTaskRegistry& registry, std::span<const QuestTaskType> taskTypes, int itemId) {
  return registry.GetActiveTasksMatchingCondition(taskTypes,
                                                  FilterCraftTasksByProductItemId(itemId));
}

}  // namespace QuestTaskRegistryCraftExtensions
}  // namespace Tarnix::Quests
