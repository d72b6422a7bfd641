/*
 * Builds a quest from one server record and carries it from start to completion. The tasks are
 * made first, then the matchers that guard the start, then the rewards. Progress isn't stored in
 * the object but looked up by id at each question, so the answers follow the progress model.
 * Starting runs the tasks, tells the manager and tries to complete at once; completing stops the
 * tasks and hands over to the manager, and the rewards wait until OnQuestCompleted is called.
 */
#include "features/quests/quest.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/text_order.h"
#include "client/models/quest_progress_dictionary.h"
#include "client/models/seen_flags.h"
#include "client/rules/user_rules.h"
#include "core/collections/list_extensions.h"
#include "core/time/time_utils.h"
#include "features/collections/collectible_chest_payouts.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/quests/bingo_quest_matchers.h"
#include "features/quests/quest_group_matcher.h"
#include "features/quests/quest_manager.h"
#include "features/quests/quest_task_factory.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::Quests {
namespace {

constexpr char kMinRatingKey[] = "QuestMessage.minRating";

bool IsOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// The steps run after construction because SetMatchers is virtual: called from the constructor, it
// would run this class's version even in a derived quest.
Ref<Quest> Quest::Create(Ref<QuestMessage> message) {
  auto quest = New<Quest>(std::move(message));
  quest->SetQuestTasks();
  quest->SetMatchers();
  quest->SetRewards();
  return quest;
}

// A null message is replaced by an empty one, which is why the other methods can read _message
// without a check.
Quest::Quest(Ref<QuestMessage> message)
    : _message(message ? std::move(message) : New<QuestMessage>()) {}

// Keeps one task for each record, in the records' order. The placeholder stands in where the
// factory returns null, so loops over _questTasks need no null check.
void Quest::SetQuestTasks() {
  _questTasks.clear();
  if (_message->tasks.empty()) return;
  // Every record of a type that the client can't run shares this one placeholder.
  const Ref<IQuestTask> placeholder = New<NotImplementedQuestTask>();
  for (const auto& record : _message->tasks) {
    const auto task = QuestTaskFactory::MakeQuestTask(record, this);
    _questTasks.push_back(task ? task : placeholder);
  }
}

// Each requirement is optional: a value of 0 or less adds no matcher. With none added the list is
// empty and RequirementsAreMet answers true.
void Quest::SetMatchers() {
  _requirementMatchers.clear();
  if (_message->minLevel > 0) {
    auto matcher = New<Core::MinLevelMatcher>();
    matcher->SetValueToCompare(_message->minLevel);
    _requirementMatchers.push_back(matcher);
  }
  if (_message->maxLevel > 0) {
    auto matcher = New<Core::MaxLevelMatcher>();
    matcher->SetValueToCompare(_message->maxLevel);
    matcher->SetQuestId(Id());
    _requirementMatchers.push_back(matcher);
  }
  if (_message->minRating > 0) {
    auto matcher = New<Core::MinRatingMatcher>();
    matcher->SetValueToCompare(kMinRatingKey, _message->minRating);
    _requirementMatchers.push_back(matcher);
  }
  if (_message->releaseTime > 0) {
    auto matcher = New<Core::ReleaseTimeMatcher>();
    matcher->SetValueToCompare(_message->releaseTime);
    _requirementMatchers.push_back(matcher);
  }
  if (_message->mutuallyExclusiveGroupId > 0) {
    auto matcher = New<Core::MutuallyExclusiveQuestGroupMatcher>();
    matcher->SetGroupId(_message->mutuallyExclusiveGroupId);
    matcher->SetQuestId(Id());
    _requirementMatchers.push_back(matcher);
  }
}

void Quest::SetRewards() {
  _rewards = Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(*this);
  // Stable, as an insertion sort is, and in n log n steps: the server's currency group may list
  // thousands of amounts, each a reward, which an insertion sort would take most of a minute over
  // at every rebuild of the quests.
  Core::ListExtensions::MergeSort(_rewards, &Quest::SortRewards);
}

// A negative result puts a before b. Favour against cash gives -1 and experience against cash
// gives 1, so the three end up as favour, cash, experience.
int Quest::SortRewards(const Ref<Rewards::IReward>& a, const Ref<Rewards::IReward>& b) {
  const Rewards::IReward& first = *a;
  const Rewards::IReward& second = *b;
  // Two rewards of the same type go straight to their texts; otherwise two favour rewards would
  // each claim to come before the other, and the sort needs a consistent order.
  if (typeid(first) != typeid(second)) {
    if (Is<Rewards::FavorReward>(a)) return -1;
    if (Is<Rewards::FavorReward>(b)) return 1;
    if (Is<Rewards::ExperienceReward>(a)) return 1;
    if (Is<Rewards::ExperienceReward>(b)) return -1;
  }
  return CompareInCultureOrder(a->DisplayText(), b->DisplayText());
}

int Quest::Id() const {
  return _message->questId;
}

// The ids are looked up in the map on the first call only, so a child that the map lacked then is
// left out of later answers too.
std::vector<Ref<IQuest>> Quest::Children() {
  if (!_cachedChildren) {
    _cachedChildren.emplace();
    const auto& questMap = QuestManager::Instance()->QuestMap();
    for (const int childId : _message->childIds) {
      if (const auto* child = questMap.Find(childId)) _cachedChildren->push_back(*child);
    }
  }
  // A child that a later map no longer holds has gone with it.
  std::vector<Ref<IQuest>> children;
  for (const Weak<IQuest>& child : *_cachedChildren) {
    if (auto held = child.Lock()) children.push_back(std::move(held));
  }
  return children;
}

Ref<QuestProgressMessage> Quest::Progress() const {
  return Core::QuestProgressDictionary::Instance()->GetProgressForQuest(Id());
}

// A progress record alone doesn't make a quest started; its start time must be above 0.
bool Quest::IsStarted() const {
  const auto progress = Progress();
  return progress && progress->startTime > 0;
}

std::string Quest::Title() const {
  return _message->title;
}

std::string Quest::AchievementId() const {
  return _message->achievementId;
}

bool Quest::IsGuided() const {
  return _message->customType == 3;
}

bool Quest::IsTutorial() const {
  return _message->customType == 2;
}

// The type numbers don't overlap: a quest is at most one of guided, tutorial, auto-start,
// recurring and featured. Keep it so when adding a type to this list.
bool Quest::IsAutoStart() const {
  return IsOneOf(_message->customType, {1, 4, 7, 8, 10, 12});
}

bool Quest::IsRecurring() const {
  return _message->customType == 9;
}

bool Quest::IsFeatured() const {
  return _message->customType == 11;
}

bool Quest::IsCrossPromoQuest() const {
  return std::ranges::any_of(_questTasks,
                             [](const auto& task) { return task->IsCrossPromoQuestTask(); });
}

bool Quest::HasSeenIntro() const {
  return Core::SeenFlagManager::HasSeen(std::to_string(Id()), Core::SeenFlagType::Quest);
}

// Completion outweighs the flag: a completed quest isn't new, even after SetIsNew(true).
bool Quest::IsNew() const {
  return !IsComplete() && !HasSeenIntro();
}

// The stored flag means "seen", the opposite of "new", hence the negation.
void Quest::SetIsNew(bool isNew) {
  Core::SeenFlagManager::MarkSeen(std::to_string(Id()), Core::SeenFlagType::Quest, !isNew);
}

bool Quest::SeenComplete() const {
  return Core::SeenFlagManager::HasSeen(std::to_string(Id()), Core::SeenFlagType::QuestComplete);
}

void Quest::SetSeenComplete(bool seen) {
  Core::SeenFlagManager::MarkSeen(std::to_string(Id()), Core::SeenFlagType::QuestComplete, seen);
}

bool Quest::IsTimeDependent() const {
  return _message->expirationTime > 0 || _message->timeLimit > 0;
}

// A fixed expiration time takes precedence over a time limit, which counts from the player's own
// start. With a start at 1000 and a limit of 600, the result is 300 at time 1300 and -100 at 1700.
int64_t Quest::GetTimeRemaining() const {
  if (!IsTimeDependent()) return 0;
  const int64_t now = Core::TimeUtils::Now();
  if (_message->expirationTime > 0) return SaturatingSubtract(_message->expirationTime, now);
  const auto progress = Progress();
  // Before there is progress the clock hasn't begun, so the whole limit remains.
  if (!progress) return _message->timeLimit;
  // Both times are the server's: far ends stay at the ends of time rather than wrapping round.
  return SaturatingSubtract(SaturatingAdd(progress->startTime, _message->timeLimit), now);
}

bool Quest::IsComplete() const {
  const auto progress = Progress();
  return progress && progress->isComplete;
}

// The stored flag counts whatever the clock says. Otherwise the clock decides, and exactly 0
// seconds left is already expired. A quest with only a time limit can't expire this way before it
// has progress, as its remaining time is then the full positive limit.
bool Quest::IsExpired() const {
  const auto progress = Progress();
  if (progress && progress->isExpired) return true;
  if (!IsTimeDependent()) return false;
  return GetTimeRemaining() <= 0;
}

bool Quest::HasExpiredView() const {
  return _message->expirationView && _message->expirationView->showExpirationView;
}

bool Quest::IsVisible() const {
  return IsOneOf(_message->customType, {0, 9, 11}) && (!IsExpired() || HasExpiredView());
}

// Each flag is a bit larger than all lower ones together, so the highest flag decides the rank and
// the rest break ties. A new, recurring, timed quest gets 16 + 4 + 2 = 22 and stays below any
// cross-promotion quest, which has at least 32. An expired quest gets its one flag and no others.
int Quest::DisplayOrderFlag() const {
  if (IsExpired()) return QuestDisplayOrder::Expired;
  int flag = QuestDisplayOrder::Normal;
  if (_message->customType == 3) flag |= QuestDisplayOrder::Guided;
  if (IsCrossPromoQuest()) flag |= QuestDisplayOrder::CrossPromo;
  if (IsNew()) flag |= QuestDisplayOrder::New;
  if (_message->customType == 11) flag |= QuestDisplayOrder::Featured;
  if (_message->customType == 9) flag |= QuestDisplayOrder::Recurring;
  if (IsTimeDependent()) flag |= QuestDisplayOrder::Timed;
  return flag;
}

// Writes the expired state once, and only where a progress record exists to hold it. Stop still
// runs at each call on an expired, time-dependent quest.
void Quest::SetExpiredIfNeeded() {
  if (!IsTimeDependent() || !IsExpired()) return;
  const auto progress = Progress();
  if (progress && !progress->isExpired) Core::QuestProgressDictionary::Instance()->SetExpired(Id());
  Stop();
}

// Used by CanStart as a gate, so an unexpired quest passes as well. An expired one passes only if
// it has a progress record and a view to show for its expiry.
bool Quest::ShouldShowExpired() const {
  if (!IsExpired()) return true;
  return Progress() && HasExpiredView();
}

// Parents in parentIds must all be complete; of those in orParentIds one is enough. With ids 5 and
// 6 and only 5 complete, the first list blocks the quest and the second lets it through. When
// parentIds has entries, orParentIds isn't consulted. A parent that can't be loaded counts as
// incomplete.
bool Quest::ParentsAreComplete() const {
  if (IsRoot()) return true;
  const auto manager = QuestManager::Instance();
  const auto isComplete = [&](int id) {
    const auto parent = manager->LoadQuestById(id);
    return parent && parent->IsComplete();
  };
  if (!_message->parentIds.empty()) return std::ranges::all_of(_message->parentIds, isComplete);
  return std::ranges::any_of(_message->orParentIds, isComplete);
}

bool Quest::RequirementsAreMet() const {
  return std::ranges::all_of(_requirementMatchers,
                             [](const auto& matcher) { return matcher->Matches(); });
}

// More than a question: the first step may record the expiry and stop the tasks, which is why this
// method isn't const.
bool Quest::CanStart() {
  SetExpiredIfNeeded();
  if (IsComplete()) return false;
  if (!ShouldShowExpired()) return false;
  if (!ParentsAreComplete()) return false;
  return RequirementsAreMet();
}

// True for a quest without tasks, so such a quest can complete within Start.
bool Quest::CanComplete() const {
  return std::ranges::all_of(_questTasks, [](const auto& task) { return task->IsComplete(); });
}

void Quest::Start() {
  // The manager may rebuild the quest map meanwhile; keep this object alive to the end.
  const Ref<Quest> self = this;
  // A task whose start throws (a listener of it, say) leaves the later tasks to start and the
  // quest to be told started all the same, rather than half of it counting and the rest never.
  for (const auto& task : _questTasks)
    Log::Guard("starting a quest's task", [&] { task->Start(); });
  QuestManager::Instance()->QuestStarted(self);
  // Comes after QuestStarted so that the manager hears of the start before the completion, even
  // when the tasks are already met.
  CompleteIfPossible();
}

void Quest::Stop() {
  // A listener of one task's stop that throws leaves the later tasks to stop all the same, rather
  // than listening on, and holding the quest, for good.
  for (const auto& task : _questTasks) Log::Guard("stopping a quest's task", [&] { task->Stop(); });
}

// Expiry is settled first, so finished tasks don't complete a quest whose time has run out. The
// tasks stop before the manager is told, so that they no longer listen while the completion is
// handled.
void Quest::CompleteIfPossible() {
  SetExpiredIfNeeded();
  if (IsComplete() || IsExpired() || !CanComplete()) return;
  Stop();
  QuestManager::Instance()->QuestComplete(this);
}

// Call it once for each completion: every call applies the whole reward list.
void Quest::OnQuestCompleted() {
  GiveRewards();
}

void Quest::GiveRewards() {
  Rewards::Apply(_rewards);
}

// The time lives only in this object, so a rebuilt quest begins at 0 again.
void Quest::Touch() {
  _lastTouchedTime = Core::TimeUtils::Now();
}

// Searches by the task's own index, not by its position in the list. The first match wins, and
// null means there is none.
Ref<IQuestTask> Quest::GetTaskWithIndex(int taskIndex) const {
  for (const auto& task : _questTasks) {
    if (task->TaskIndex() == taskIndex) return task;
  }
  return nullptr;
}

std::vector<Ref<IQuestTask>> Quest::GetTasksWithType(QuestTaskType type) const {
  std::vector<Ref<IQuestTask>> tasks;
  for (const auto& task : _questTasks) {
    if (task->GetTaskType() == type) tasks.push_back(task);
  }
  return tasks;
}

std::string Quest::ChainName() const {
  return _message->chainName;
}

// Counts both lists together: one id in each makes two parents.
bool Quest::HasMultipleParents() const {
  return _message->parentIds.size() + _message->orParentIds.size() > 1;
}

bool Quest::IsMyParent(int parentQuestId) const {
  return std::ranges::find(_message->parentIds, parentQuestId) != _message->parentIds.end() ||
         std::ranges::find(_message->orParentIds, parentQuestId) != _message->orParentIds.end();
}

bool Quest::IsRoot() const {
  return _message->parentIds.empty() && _message->orParentIds.empty();
}

// This and the getters below are the quest's side as a reward descriptor: SetRewards hands the
// quest itself to the factory, which makes the rewards from it.
int Quest::Cash() const {
  return _message->rewardCash;
}
int Quest::Cash2() const {
  return _message->rewardSecondary;
}
int Quest::Experience() const {
  return _message->rewardExperience;
}
int Quest::FavorPoints() const {
  return _message->rewardFavorPoints;
}
int Quest::Food() const {
  return _message->rewardFood;
}
int Quest::Stars() const {
  return _message->rewardStars;
}
int Quest::Energy() const {
  return _message->rewardEnergy;
}
int Quest::ItemId() const {
  return _message->rewardItemId;
}
int Quest::GetItemQuantity() const {
  return _message->rewardItemQuantity;
}
Ref<Currency::ICurrencyReward> QuestMessageExtensions::GetCurrencyReward(
    const QuestMessage& message) {
  return Currency::GameCurrencyReward::CreateGameCurrencyReward(message.rewardCurrencyGroup);
}

Ref<Currency::ICurrencyReward> Quest::GetCurrencyReward() const {
  return QuestMessageExtensions::GetCurrencyReward(*_message);
}
int Quest::UnlockItemId() const {
  return _message->rewardUnlockItemId;
}
int Quest::UnlockCraftId() const {
  return _message->rewardUnlockCraftId;
}
int Quest::UnlockExpansionId() const {
  return _message->rewardUnlockExpansionId;
}

}  // namespace Tarnix::Quests

namespace Tarnix::Game::Quests {

// Repeats the steps of Quest::Create instead of calling it, since that would build a plain Quest
// without the override below.
Ref<AppQuest> AppQuest::Create(Ref<QuestMessage> message) {
  auto quest = New<AppQuest>(std::move(message));
  quest->SetQuestTasks();
  quest->SetMatchers();
  quest->SetRewards();
  return quest;
}

void AppQuest::SetMatchers() {
  // Must come first: the base version clears the list, and a matcher added before it would be
  // lost.
  Quest::SetMatchers();
  for (const auto& task : _questTasks) {
    // The cast gives null for a task of another kind, which is then passed over.
    const auto* collectionTask =
        dynamic_cast<const Tarnix::Quests::ICollectionLevelQuestTask*>(task.Get());
    if (collectionTask && RequiresMultipleCollectionLevels(*collectionTask)) {
      _requirementMatchers.push_back(New<Collectibles::MultipleCollectionLevelsEnabledMatcher>());
      // One such matcher covers the whole quest, so the search ends at the first task that needs
      // it.
      return;
    }
  }
}

}  // namespace Tarnix::Game::Quests
