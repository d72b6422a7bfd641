/*
 * Turns one task of a quest's data into a running task: its criteria become matchers that incoming
 * events are tested against, and its count is read from and written to the player's progress
 * record. Setup must come before progress is read, because it links the task to that record. Start
 * and Stop report to the quest manager, while completion first asks the quest and then tells the
 * task delegate. A skip is paid for, announced as a change event and recorded, then goes through
 * the same completion path. Helpers at the end answer whether craft criteria match a given item.
 */
#include "features/quests/quest_task.h"

#include <cmath>

#include "base/numbers.h"
#include "base/strings.h"
#include "client/i_change_event_controller.h"
#include "client/models/quest_progress_dictionary.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/quests/quest.h"
#include "features/quests/quest_manager.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item_matchers.h"
#include "protocol/messages/change_events/quest_events.gen.h"

namespace Tarnix::Quests {

// The colon keeps pairs apart that would otherwise run together: quest 1 with task 23 gives
// "1:23", quest 12 with task 3 gives "12:3".
std::string IQuestTaskExtensions::GetTaskHashCode(const IQuestTask& task) {
  return std::to_string(task.QuestId()) + ":" + std::to_string(task.TaskIndex());
}

// Without a progress record the count reads as 0, and SetProgress drops what it is given.
double UserQuestProgress::GetProgress() const {
  return _message ? _message->GetProgressForTaskIndex(_taskIndex) : 0;
}

void UserQuestProgress::SetProgress(double progress) {
  if (_message) _message->SetProgressForTaskIndex(_taskIndex, progress);
}

QuestTask::QuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : _quest(quest), _taskMessage(std::move(message)) {
  // A task built without a quest gets no delegate, so CompleteTask then reports to nobody.
  if (quest) _taskDelegate = QuestManager::Instance();
}

QuestTask::QuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest,
                     QuestTaskType taskType, SendQTChangeEventMode sendCEMode)
    : QuestTask(std::move(message), quest) {
  _taskType = taskType;
  _sendCEMode = sendCEMode;
}

void QuestTask::Setup() {
  // With no criteria in the message, the list stays unset, which MatchesCriteria takes as
  // accepting every event.
  if (_taskMessage && !_taskMessage->criteria.empty()) SetupCriteria();
  SyncProgress();
}

int QuestTask::QuestId() const {
  return _taskMessage ? _taskMessage->questId : 0;
}

int QuestTask::TaskIndex() const {
  return _taskMessage ? _taskMessage->taskIndex : 0;
}

// Never null: without a message the caller gets a new one that the task doesn't keep, so changes
// to it are lost.
Ref<QuestTaskMessage> QuestTask::GetData() const {
  return _taskMessage ? _taskMessage : New<QuestTaskMessage>();
}

std::optional<int> QuestTask::ParseExactTarget(const std::string& text) {
  return ParseInt(text);
}

// One criterion can add several matchers, and all criteria share one flat list. The criterion type
// therefore applies across single fields: under OR, a criterion with both an item and a category
// is met by either one alone.
void QuestTask::SetupCriteria() {
  std::vector<Ref<Core::IRequirementMatcher>> criteria;
  for (const auto& criterion : _taskMessage->criteria) {
    if (!criterion) continue;
    if (criterion->itemId > 0) {
      auto matcher = New<Core::ItemMatcher>();
      matcher->SetValueToCompare(criterion->itemId, true);
      criteria.push_back(matcher);
    }
    if (criterion->category > 0) {
      auto matcher = New<Core::CategoryMatcher>();
      matcher->SetValueToCompare(criterion->category, criterion->subcategory);
      criteria.push_back(matcher);
    }
    if (!criterion->name.empty()) {
      auto matcher = New<Core::KeyValueMatcher>();
      matcher->SetValueToCompare(Events::kNameCriterionKey, criterion->name);
      criteria.push_back(matcher);
    }
    if (criterion->rating > 0) {
      auto matcher = New<Core::MinRatingMatcher>();
      matcher->SetValueToCompare(Events::kRatingCriterionKey, criterion->rating);
      criteria.push_back(matcher);
    }
    // A target that isn't a number adds nothing, rather than a matcher for 0.
    if (const auto exact = ParseExactTarget(criterion->exactTarget)) {
      auto matcher = New<Core::MinRatingMatcher>();
      matcher->SetValueToCompare(Events::kExactCriterionKey, *exact);
      criteria.push_back(matcher);
    }
  }
  _criteria = std::move(criteria);
}

// Differs from SetupCriteria in what it reads: item ids, subcategories and ratings add nothing,
// and the category is matched as a key and value, only when the caller asks for it.
std::vector<Ref<Core::IRequirementMatcher>> MakeKeyValueCriteria(const QuestTaskMessage& message,
                                                                 bool withCategory) {
  std::vector<Ref<Core::IRequirementMatcher>> criteria;
  for (const auto& criterion : message.criteria) {
    if (!criterion) continue;
    if (withCategory && criterion->category > 0) {
      auto matcher = New<Core::KeyValueMatcher>();
      matcher->SetValueToCompare(Events::kCategoryCriterionKey, criterion->category);
      criteria.push_back(matcher);
    }
    if (!criterion->name.empty()) {
      auto matcher = New<Core::KeyValueMatcher>();
      matcher->SetValueToCompare(Events::kNameCriterionKey, criterion->name);
      criteria.push_back(matcher);
    }
    if (const auto exact = ParseInt(criterion->exactTarget)) {
      auto matcher = New<Core::MinRatingMatcher>();
      matcher->SetValueToCompare(Events::kExactCriterionKey, *exact);
      criteria.push_back(matcher);
    }
  }
  return criteria;
}

bool QuestTask::MatchesCriteria(const Core::IMatchable& eventReceived) const {
  if (!_criteria || _criteria->empty()) return true;
  switch (CriterionType()) {
    case QuestTaskCriterionType::AND:
      for (const auto& matcher : *_criteria) {
        if (!matcher->Matches(eventReceived)) return false;
      }
      return true;
    case QuestTaskCriterionType::OR:
      for (const auto& matcher : *_criteria) {
        if (matcher->Matches(eventReceived)) return true;
      }
      return false;
  }
  // Reached only by a criterion type that is neither AND nor OR; such a task accepts the event.
  return true;
}

// Fetches the record anew and wraps it for this task's index. With no quest to look up, the task
// keeps the record it had.
void QuestTask::SyncProgress() {
  const auto quest = GetQuest();
  if (!quest) return;
  _progressMessage = Core::QuestProgressDictionary::Instance()->GetProgressForQuest(quest->Id());
  _progress = New<UserQuestProgress>(_progressMessage, TaskIndex());
}

// The ids in the record are compared with the task's index within its quest.
bool QuestTask::IsSkipped() const {
  if (!_progressMessage) return false;
  for (const int index : _progressMessage->skippedTaskIds) {
    if (index == TaskIndex()) return true;
  }
  return false;
}

bool QuestTask::IsComplete() const {
  return CountingTask::IsComplete() || IsSkipped();
}

// A skipped task reads as full whatever was counted: with 4 of 10 done, it reports 10.
double QuestTask::GetProgress() const {
  return IsSkipped() ? GetTarget() : CountingTask::GetProgress();
}

// A target in the player's record wins over the quest data's, but only when positive; 0 or less
// falls back to the message's value.
double QuestTask::GetTarget() const {
  if (_progressMessage) {
    const double custom = _progressMessage->GetCustomTargetForTaskIndex(TaskIndex());
    if (custom > 0) return custom;
  }
  return _taskMessage ? _taskMessage->value : 0;
}

bool QuestTask::CanStart() const {
  if (IsStarted()) return false;
  if (IsComplete()) return CanStillUpdateWhenComplete();
  return true;
}

void QuestTask::Start() {
  if (!CanStart()) return;
  CountingTask::Start();
  QuestManager::Instance()->QuestTaskStarted(*this);
}

void QuestTask::Stop() {
  if (!IsStarted()) return;
  CountingTask::Stop();
  QuestManager::Instance()->QuestTaskStopped(*this);
}

bool QuestTask::QuestHasExpired() const {
  const auto quest = GetQuest();
  return quest && quest->IsExpired();
}

void QuestTask::CompleteTask() {
  // Hold the quest: completing it can rebuild the quest map, which lets go of it.
  const auto quest = GetQuest();
  // The quest goes first, since its state decides the next line: a task that can still update when
  // complete keeps running until its whole quest is complete.
  if (quest) quest->CompleteIfPossible();
  if ((quest && quest->IsComplete()) || !CanStillUpdateWhenComplete()) Stop();
  if (const auto taskDelegate = _taskDelegate.Lock()) taskDelegate->OnTaskComplete(*this);
}

bool QuestTask::ShouldSendChangeEventOnProgress() const {
  switch (_sendCEMode) {
    case SendQTChangeEventMode::AlwaysSend:
      return true;
    case SendQTChangeEventMode::SendOnCompletion:
      return IsComplete();
    case SendQTChangeEventMode::NeverSend:
      return false;
  }
  return false;
}

void QuestTask::UpdateProgressAndCompleteIfNeeded() {
  if (IsComplete() && !CanStillUpdateWhenComplete()) return;
  if (UpdateProgress()) OnTaskProgressUpdate();
}

// Tests a range of numeric values, so any task type numbered between these two counts as well.
bool QuestTask::IsCrossPromoQuestTask() const {
  const int type = _taskType.GetIntValue();
  return type >= QuestTaskType::QuestTaskInstallBinary.GetIntValue() &&
         type <= QuestTaskType::QuestTaskReachIslandBinary.GetIntValue();
}

// With a delta, the price is per delta still missing, capped at the full price: at price 20 and
// delta 5, 2 missing cost 8, and 10 missing cost 20 rather than 40. Without one, it is the missing
// share of the target: at price 10, 1 missing of 3 is 3.33, rounded up to 4.
int QuestTask::SkipCost() const {
  if (!_taskMessage || _taskMessage->skipCost < 1 || IsComplete()) return 0;
  // Progress and target are the server's: far apart, their difference is taken wide.
  const int progress = TruncateToInt(GetProgress());
  const int target = TruncateToInt(GetTarget());
  const int64_t remaining = int64_t{target} - progress;
  const double skipCost = _taskMessage->skipCost;
  double cost;
  if (_taskMessage->delta >= 1) {
    cost = std::min(skipCost * remaining / _taskMessage->delta, skipCost);
  } else {
    // A target of 0 is complete, and never gets here; guard the division all the same.
    cost = target > 0 ? static_cast<double>(remaining) / target * skipCost : 0;
  }
  return CeilToInt(cost);
}

// More than a query: it spends the price, so each successful call charges the player. An expired
// quest is refused before anything is spent.
bool QuestTask::CanSkip() {
  if (QuestHasExpired()) return false;
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(
      SkipCost(), Currency::CurrencyType::FAVORPOINTS);
}

bool QuestTask::Skip() {
  // A task that is done, or one of a quest that is, has nothing left to skip: a skip would be
  // paid at 0, told twice as complete, and refused by the server for a finished quest.
  if (!_taskMessage || IsComplete()) return false;
  if (const auto quest = GetQuest(); quest && quest->IsComplete()) return false;
  if (!CanSkip()) return false;
  // Built before the skip is recorded, because SkipCost turns 0 once the task counts as complete.
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<SkipQuestTaskChangeEventMessage>(_taskMessage->questId, TaskIndex(), SkipCost()));

  const int rewardItemId = _taskMessage->skipRewardItemId;
  const int rewardQuantity = _taskMessage->skipRewardItemQuantity;
  if (rewardItemId > 0 && rewardQuantity > 0) {
    const auto storage = Core::DormantGameLocator::Get();
    const int held = storage->NumberInStorage(rewardItemId);
    // Tops the storage up to the reward quantity instead of adding all of it: with a quantity of 5
    // and 3 held, 2 are stored; with 5 or more held, none.
    if (held < rewardQuantity) {
      storage->StoreBoardItem(rewardItemId, rewardQuantity - held, true, true);
    }
  }

  Core::QuestProgressDictionary::Instance()->SkipQuestTask(*this);
  // Reads the record again after the skip is entered and before completion, which depends on the
  // task's state.
  SyncProgress();
  CompleteTask();
  return true;
}

NotImplementedQuestTask::NotImplementedQuestTask(Ref<QuestTaskMessage> message,
                                                 const Ref<IQuest>& quest)
    : QuestTaskBase<Events::IEvent>(std::move(message), quest) {
  // Swapped in after the base has taken the real message, so QuestId gives -1 while the link to
  // the quest is the one passed in.
  auto placeholder = New<QuestTaskMessage>();
  placeholder->questId = -1;
  _taskMessage = placeholder;
  _taskType = QuestTaskType::QuestTaskNone;
}

}  // namespace Tarnix::Quests

namespace Tarnix::Quests {
namespace ICraftQuestTaskExtensions {

// The item that a craft query asks about, as the criteria see it.
class TestItemMatchable final : public Core::IItemMatchable {
 public:
  explicit TestItemMatchable(int itemId) : _itemId(itemId) {}
  int ItemId() const override { return _itemId; }

 private:
  int _itemId;
};

bool RequiresItemId(const ICraftQuestTask& task, int itemId) {
  return RequiresItemId(task.Criteria(), itemId);
}

// No criteria means false here, unlike in MatchesCriteria: a task open to everything requires no
// particular item. One matching criterion is enough, whatever the task's criterion type.
bool RequiresItemId(const std::optional<MatcherList>& criteria, int itemId) {
  if (!criteria || criteria->empty()) return false;
  const auto matchable = New<TestItemMatchable>(itemId);
  for (const auto& matcher : *criteria) {
    if (matcher->Matches(*matchable)) return true;
  }
  return false;
}

}  // namespace ICraftQuestTaskExtensions
}  // namespace Tarnix::Quests
