/*
 * Turns quest events into intros, dialogs and banners, and sorts quests into the rows of the quest
 * list. A completion goes from QuestManager's event to ShowQuestCompleted, which takes the pay off
 * the counters and then presents a dialog or queues a banner. MarkQuestCompleteSeen later puts the
 * pay back and raises OnQuestNewlyCompleted, from which the tracker fills its set of just
 * completed quests. The tracker hears nothing until PreInitialzeSetup has run, so that call has to
 * come before the first completion is shown; Initialize starts the manager's own listening.
 * GenerateQuestList keeps no state and works only on the lists it is handed.
 */
#include "features/quests/dialogs/quest_ui_manager.h"

#include <algorithm>
#include <utility>

#include "base/numbers.h"
#include "base/static.h"
#include "client/models/quest_progress_dictionary.h"
#include "core/rules/display_value.h"
#include "core/time/time_utils.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/quest_list.h"
#include "features/quests/quest_manager.h"
#include "features/quests/shared_quest_tasks.h"
#include "game_data/app_constants.h"
#include "game_data/currency/reward.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/view_type_priority.h"

namespace Tarnix::Quests {

// --- QuestCacheTracker -------------------------------------------------------------------------

void QuestCacheTracker::StartListeningForQuestCompletion() {
  AddListeners();
}

void QuestCacheTracker::StopListentingForQuestCompletion() {
  // Only the listening ends here: the quests collected so far stay in the set until
  // ClearCompletedQuests.
  RemoveListeners();
}

void QuestCacheTracker::AddListeners() {
  // Replacing the subscription ends the earlier one, so the tracker never hears a quest twice.
  _newlyCompleted = QuestUIManager::OnQuestNewlyCompleted().Subscribe(
      BindWeak(this, &QuestCacheTracker::HandleOnShowQuestComplete));
}

void QuestCacheTracker::RemoveListeners() {
  _newlyCompleted.Reset();
}

void QuestCacheTracker::HandleOnShowQuestComplete(const Ref<IQuest>& quest) {
  if (quest && quest->IsComplete()) _completedQuests.insert(quest);
}

// --- QuestUIManager ----------------------------------------------------------------------------

class QuestUIManager::Unsubscriber final : public Core::IDisposable {
 public:
  // Ends the manager's listening and the tracker's together, though they began in different calls,
  // Initialize and PreInitialzeSetup.
  Unsubscriber(Delegate<void()> onRemoveListeners, Ref<QuestCacheTracker> tracker)
      : _onRemoveListeners(std::move(onRemoveListeners)),
        _questCompleteTracker(std::move(tracker)) {}

  void Dispose() override {
    // Each member is emptied before it is used, so a second Dispose, or one made from inside the
    // callback, does nothing.
    if (_onRemoveListeners) std::exchange(_onRemoveListeners, {})();
    if (const auto tracker = std::exchange(_questCompleteTracker, nullptr))
      tracker->StopListentingForQuestCompletion();
  }

 private:
  Delegate<void()> _onRemoveListeners;
  Ref<QuestCacheTracker> _questCompleteTracker;
};

Core::QzEvent<const Ref<IQuest>&>& QuestUIManager::OnQuestNewlyCompleted() {
  // Made afresh with the engine, like every process-wide event, so no run hears a listener that an
  // earlier one left behind.
  static Static<Core::QzEvent<const Ref<IQuest>&>> event;
  return *event;
}

void QuestUIManager::PreInitialzeSetup() {
  _questCacheTracker->ClearCompletedQuests();
  _questCacheTracker->StartListeningForQuestCompletion();
}

// With the new mark gone, HasNewIncompleteMandatoryIntroView turns false and the quest's intro is
// not queued again.
void QuestUIManager::MarkQuestSeen(const Ref<IQuest>& quest) {
  if (quest) quest->SetIsNew(false);
}

void QuestUIManager::MarkQuestCompleteSeen(const Ref<IQuest>& quest) {
  if (!quest) return;
  // Counts calls, not distinct quests; a null quest has already returned and adds nothing.
  ++_completionsShown;
  // The pay and the seen mark are settled before the event goes out, so its handlers find both up
  // to date.
  ReleasePay(*quest);
  quest->SetSeenComplete(true);
  OnQuestNewlyCompleted().Invoke(quest);
}

Ref<Core::IDisposable> QuestUIManager::Initialize() {
  const int64_t cutoff =
      Game::AppConstants::IsAvailable()
          ? static_cast<int64_t>(Game::AppConstants::Instance()->QuestIntroPopupTimeCutoff())
          : 0;
  const auto visible = VisibleQuestList::Instance()->QuestList();
  for (const auto& quest : visible) {
    // Cross-promotion quests are left to OnQuestListUpdated, which handles only those.
    if (!quest || quest->IsCrossPromoQuest() || !HasNewIncompleteMandatoryIntroView(quest.Get()))
      continue;
    // A quest without a progress record hasn't started: its intro is not overdue.
    const auto progress =
        Core::QuestProgressDictionary::Instance()->GetProgressForQuest(quest->Id());
    const int64_t now = Core::TimeUtils::Now();
    // With now at 1000 and a cut-off of 300 the limit is 700: a quest started at 800 still gets
    // its intro, one started at exactly 700 does not.
    const int64_t startTime = progress ? progress->startTime : now;
    // Younger than the cut-off, asked so that no stored start time can overflow the age.
    if (startTime > SaturatingSubtract(now, cutoff))
      ShowIntroView(quest);
    else
      quest->SetSeenComplete(true);
  }
  // These are marked without MarkQuestCompleteSeen, so earlier completions raise no event and
  // don't add to the count of completions shown.
  for (const auto& [id, quest] : QuestManager::Instance()->GetCompletedQuests())
    if (quest && !quest->SeenComplete()) quest->SetSeenComplete(true);
  AddListeners();
  return New<Unsubscriber>(BindWeak(this, &QuestUIManager::RemoveListeners), _questCacheTracker);
}

void QuestUIManager::ClearCompletedQuests() {
  // The set is emptied before the event is raised. Handlers receive a NullQuest object, not a null
  // reference.
  _questCacheTracker->ClearCompletedQuests();
  OnQuestNewlyCompleted().Invoke(New<NullQuest>());
}

// The queue is swapped for an empty one before any pay is released. Banners already in
// _bannersUnderWay are not touched, and their pay stays held until they show or end.
void QuestUIManager::ClearCompleteSliderViewQueue() {
  // Those never shown pay into the counters all the same.
  for (const auto& quest : std::exchange(_completeSliderQuestList, {}))
    if (quest) ReleasePay(*quest);
}

// Pay still held goes back to the counters, unlike in ResetOnSceneChange, which just forgets it.
// Each ReleasePay erases one entry, which is what ends the loop.
void QuestUIManager::Dispose() {
  RemoveListeners();
  _questCacheTracker->StopListentingForQuestCompletion();
  _completeSliderQuestList.clear();
  _bannersUnderWay.clear();
  while (!_heldBack.empty()) ReleasePay(*_heldBack.back().first);
}

// The quest must not be null; ShowQuestCompleted checks that first.
void QuestUIManager::HoldBackPay(const Ref<IQuest>& quest) {
  // Holding the same quest twice would take its pay off the counters twice, while a release looks
  // up only one entry.
  if (HoldsBackPayOf(*quest)) return;
  Rewards::RewardList pay;
  // The experience bar and the level go on as they are: what a banner names is the currencies.
  for (const auto& reward : quest->Rewards())
    if (reward && reward->DisplayValueKey() != Core::DisplayValueRegistry::kExpKey)
      pay.push_back(reward);
  // A quest that pays only experience, or nothing, gets no entry, so HoldsBackPayOf is false for
  // it from the start.
  if (pay.empty()) return;
  for (const auto& reward : pay) Rewards::RemoveFromDisplayValue(*reward);
  _heldBack.emplace_back(quest, std::move(pay));
}

void QuestUIManager::ReleasePay(const IQuest& quest) {
  // Matched by object, not by id: a newer object for the same quest does not release the pay held
  // under the old one.
  const auto held = std::ranges::find_if(
      _heldBack, [&](const auto& entry) { return entry.first.Get() == &quest; });
  if (held == _heldBack.end()) return;
  // The entry is gone before the counters change, so a nested call for this quest finds nothing
  // and the pay goes in once. The entry may also hold the last reference to the quest, as when
  // ShowPayNeeded passes it from the list, so `quest` must not be read after the erase.
  const Rewards::RewardList pay = std::move(held->second);
  _heldBack.erase(held);
  for (const auto& reward : pay) Rewards::AddToDisplayValue(*reward);
}

void QuestUIManager::ShowPayNeeded(int currencyId, int64_t amount) {
  const std::string key = Core::DisplayValueRegistryExtensions::GetKeyForCurrencyId(currencyId);
  const auto paysIn = [&](const auto& entry) {
    return std::ranges::any_of(entry.second, [&](const Ref<Rewards::IReward>& reward) {
      return reward->DisplayValueKey() == key;
    });
  };
  // Showing 3 with 10 needed, and 4, 5 and 6 held back in that order, the counter goes to 7, then
  // 12, and the 6 stays held. A release covers the quest's whole pay, so its other currencies rise
  // too. Each pass removes an entry, so the loop ends even if the amount is never reached.
  while (Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(currencyId) < amount) {
    const auto held = std::ranges::find_if(_heldBack, paysIn);
    if (held == _heldBack.end()) return;
    ReleasePay(*held->first);
  }
}

bool QuestUIManager::HoldsBackPayOf(const IQuest& quest) const {
  return std::ranges::any_of(_heldBack,
                             [&](const auto& entry) { return entry.first.Get() == &quest; });
}

void QuestUIManager::AddListeners() {
  // Clearing first keeps a repeated Initialize from handling each event twice.
  _subscriptions.Clear();
  _subscriptions +=
      QuestManager::OnQuestComplete().Subscribe(BindWeak(this, &QuestUIManager::OnQuestCompleted));
  _subscriptions +=
      QuestManager::OnQuestStarted().Subscribe(BindWeak(this, &QuestUIManager::OnQuestStarted));
  _subscriptions += VisibleQuestList::OnVisibleQuestListReset().Subscribe(
      BindWeak(this, &QuestUIManager::OnQuestListUpdated));
}

void QuestUIManager::RemoveListeners() {
  _subscriptions.Clear();
}

void QuestUIManager::OnQuestStarted(const Ref<IQuest>& quest) {
  // A null quest is turned away by the check itself.
  if (HasNewIncompleteMandatoryIntroView(quest.Get())) ShowIntroView(quest);
}

void QuestUIManager::OnQuestCompleted(const Ref<IQuest>& quest) {
  ShowQuestCompleted(quest);
}

// Covers the cross-promotion quests that Initialize passes over; other quests get their intro
// there or from OnQuestStarted.
void QuestUIManager::OnQuestListUpdated() {
  const auto visible = VisibleQuestList::Instance()->QuestList();
  for (const auto& quest : visible)
    if (quest && quest->IsCrossPromoQuest() && HasNewIncompleteMandatoryIntroView(quest.Get()))
      ShowIntroView(quest);
}

bool QuestUIManager::ShowQuestCompleted(const Ref<IQuest>& quest) {
  // Refused before any pay is held back, since no view would follow to release it.
  if (!quest || !CanShowQuestCompleted(*quest)) return false;
  HoldBackPay(quest);
  // A quest with a mandatory intro gets the full dialog on completion; the others share the banner
  // queue.
  if (HasMandatoryIntroView(quest.Get())) {
    ShowCompleteView(quest);
    return true;
  }
  // New quests go in at the front and leave from the back: with B and then C waiting the list is
  // [C, B], and B goes next. Only a quest that finds the queue empty starts a banner itself.
  const size_t countBefore = _completeSliderQuestList.size();
  _completeSliderQuestList.insert(_completeSliderQuestList.begin(), quest);
  if (countBefore == 0) ShowCompleteSliderView();
  return true;
}

void QuestUIManager::ShowCompleteSliderView() {
  // The dismissal of the last banner also calls this, with nothing left to show.
  if (_completeSliderQuestList.empty()) return;
  // Copied out, because pop_back destroys the list's own reference.
  const Ref<IQuest> quest = _completeSliderQuestList.back();
  _completeSliderQuestList.pop_back();
  // Each banner's dismissal brings the next one waiting. Each stays its whole time, however many
  // wait behind it: one hurried off is one that a player looking elsewhere misses.
  const auto banner = New<QuestCompleteSliderViewController>(
      quest, BindWeak(this, &QuestUIManager::ShowCompleteSliderView));
  // Entries for banners that have gone are dropped here, so the list doesn't grow with every
  // completion.
  std::erase_if(_bannersUnderWay,
                [](const auto& earlier) { return !earlier || earlier->HasGone(); });
  _bannersUnderWay.push_back(banner);
  UI::ViewPresenter::Present(banner, UI::ViewPresentation::Background);
}

bool QuestUIManager::IsABannerWaiting() {
  // Drops the dead entries first, which lets the check below use each banner without a null test.
  // This is also why the method isn't const.
  std::erase_if(_bannersUnderWay, [](const auto& banner) { return !banner || banner->HasGone(); });
  if (!_completeSliderQuestList.empty()) return true;
  return std::ranges::any_of(_bannersUnderWay,
                             [](const auto& banner) { return !banner->HasBegun(); });
}

namespace {
/// The goal an intro speaks of.
struct IntroOfQuest {
  // Comparing ids keeps an intro unique even when a quest update has replaced the quest object in
  // between.
  int questId = 0;
  bool operator==(const IntroOfQuest&) const = default;
};
}  // namespace

void QuestUIManager::ShowIntroView(const Ref<IQuest>& quest) {
  // The goal is marked seen only once its intro has shown, and the quest data can come again
  // before then: a second intro of the goal would come up after the first had sent the player on.
  UI::ViewPresenter::PresentAs<UI::UniqueValuePresentViewAction<IntroOfQuest>>(
      New<QuestIntroViewController>(quest), UI::ViewPresentation::Background,
      IntroOfQuest{quest ? quest->Id() : 0});
}

void QuestUIManager::ShowCompleteView(const Ref<IQuest>& quest) {
  UI::ViewPresenter::Present(New<QuestCompleteViewController>(quest),
                             UI::ViewPresentation::Background);
}

bool QuestUIManager::CanShowQuestCompleted(const IQuest& quest) {
  // An expired quest is still announced if it is a root or has an expired view; any other expired
  // quest is not.
  return quest.IsRoot() || !quest.IsExpired() || quest.HasExpiredView();
}

bool QuestUIManager::HasIntroView(const IQuest* quest) {
  if (!quest) return false;
  const auto data = quest->GetData();
  return data && data->introView;
}

bool QuestUIManager::HasMandatoryIntroView(const IQuest* quest) {
  // HasIntroView comes first because it checks the quest, its data and the intro view that the
  // right side then dereferences.
  return HasIntroView(quest) && quest->GetData()->introView->mandatory;
}

bool QuestUIManager::HasNewIncompleteMandatoryIntroView(const IQuest* quest) {
  // A quest that can already be completed gets no intro, however new it is.
  return quest && quest->IsNew() && HasIntroView(quest) && !quest->CanComplete() &&
         quest->GetData()->introView->mandatory;
}

// --- QuestStateListModel -----------------------------------------------------------------------

namespace {

/// Takes the quests that match out of the list, keeping the order of both parts.
template <class Predicate>
std::vector<Ref<IQuest>> Prune(std::vector<Ref<IQuest>>& list, Predicate matches) {
  // From [1, 2, 3, 4] with the even ones matching, this returns [2, 4] and leaves [1, 3]. Each
  // entry is dereferenced, so the list must hold no null quests.
  std::vector<Ref<IQuest>> taken;
  std::vector<Ref<IQuest>> kept;
  for (auto& quest : list) (matches(*quest) ? taken : kept).push_back(std::move(quest));
  list = std::move(kept);
  return taken;
}

/// Stable, so quests that compare equal keep their order.
void SortForDisplay(std::vector<Ref<IQuest>>& quests) {
  std::stable_sort(quests.begin(), quests.end(), [](const Ref<IQuest>& a, const Ref<IQuest>& b) {
    return QuestStateListModel::QuestDisplayComparison(*a, *b) < 0;
  });
}

}  // namespace

std::vector<QuestStateInfo> QuestStateListModel::GenerateQuestList(
    const std::vector<Ref<IQuest>>& activeQuests, QuestSet& newlyCompletedQuests,
    const OrderedMap<int, Ref<IQuest>>& completedQuests) {
  // Each step below removes its quests from this list, so an active quest gets one row, from the
  // first group it fits: a cross-promotion quest with a time limit lists as cross-promotion.
  // Sorting once is enough, as Prune keeps the order.
  std::vector<Ref<IQuest>> work;
  for (const auto& quest : activeQuests)
    if (quest) work.push_back(quest);
  SortForDisplay(work);
  // A copy, so that the removals below leave the caller's map as it was.
  OrderedMap<int, Ref<IQuest>> completed = completedQuests;
  std::vector<QuestStateInfo> result;

  for (const auto& quest : PruneNewlyCompletedQuests(newlyCompletedQuests)) {
    result.push_back({kJustCompletedState, quest});
    // Without this a quest just completed would be listed a second time among the completed ones.
    completed.Remove(quest->Id());
  }
  for (const auto& quest : PruneCrossPromotionQuests(work))
    result.push_back({GetCrossPromoStateForQuest(*quest), quest});
  for (const auto& quest : PruneLimitedTimeQuests(work))
    result.push_back({GetQuestLimitedTimeActiveState(*quest), quest});
  for (const auto& quest : PruneInProgressQuests(work)) result.push_back({kActiveState, quest});
  // Whatever has progress was taken out one line above, so these rows come out as Inactive.
  for (const auto& quest : work) result.push_back({GetQuestActiveState(*quest), quest});
  for (const auto& quest : PruneCompletedQuests(completed))
    result.push_back({kCompletedState, quest});
  return result;
}

std::vector<Ref<IQuest>> QuestStateListModel::PruneNewlyCompletedQuests(
    QuestSet& newlyCompletedQuests) {
  // Nulls go too, since the sort dereferences every entry.
  std::erase_if(newlyCompletedQuests,
                [](const Ref<IQuest>& quest) { return !quest || quest->IsCrossPromoQuest(); });
  std::vector<Ref<IQuest>> justCompleted(newlyCompletedQuests.begin(), newlyCompletedQuests.end());
  // The set is a hash set with no useful order of its own, so the rows get theirs here.
  SortForDisplay(justCompleted);
  return justCompleted;
}

std::vector<Ref<IQuest>> QuestStateListModel::PruneCrossPromotionQuests(
    std::vector<Ref<IQuest>>& quests) {
  return Prune(quests, QuestIsCrossPromo);
}

std::vector<Ref<IQuest>> QuestStateListModel::PruneLimitedTimeQuests(
    std::vector<Ref<IQuest>>& quests) {
  return Prune(quests, QuestIsLimitedTime);
}

std::vector<Ref<IQuest>> QuestStateListModel::PruneInProgressQuests(
    std::vector<Ref<IQuest>>& quests) {
  return Prune(quests, QuestHasProgress);
}

std::vector<Ref<IQuest>> QuestStateListModel::PruneCompletedQuests(
    const OrderedMap<int, Ref<IQuest>>& completedQuests) {
  std::vector<Ref<IQuest>> done;
  for (const auto& [id, quest] : completedQuests)
    if (quest && !quest->IsCrossPromoQuest()) done.push_back(quest);
  SortForDisplay(done);
  return done;
}

double QuestStateListModel::TaskProgress(const IQuest& quest) {
  const auto& tasks = quest.Tasks();
  if (tasks.empty() || !tasks.front()) return 0;
  const auto& task = tasks.front();
  // Cross-promotion tasks count as all or nothing: a progress of 3 reads as 1.0, against the
  // target of 1.0 that TaskTargetProgress gives.
  if (task->IsCrossPromoQuestTask()) return task->GetProgress() > 0 ? 1.0 : 0.0;
  return task->GetProgress();
}

double QuestStateListModel::TaskTargetProgress(const IQuest& quest) {
  const auto& tasks = quest.Tasks();
  if (tasks.empty() || !tasks.front()) return 0;
  const auto& task = tasks.front();
  return task->IsCrossPromoQuestTask() ? 1.0 : task->GetTarget();
}

int QuestStateListModel::QuestDisplayComparison(const IQuest& a, const IQuest& b) {
  // A quest without data lists as priority 0.
  const int priorityA = a.GetData() ? a.GetData()->displayPriority : 0;
  const int priorityB = b.GetData() ? b.GetData()->displayPriority : 0;
  // Priority 1 with id 9 comes before priority 2 with id 3; the ids decide only between equal
  // priorities.
  if (priorityA != priorityB) return priorityA < priorityB ? -1 : 1;
  // Compared, not subtracted: ids span the whole range and a difference could overflow.
  if (a.Id() != b.Id()) return a.Id() < b.Id() ? -1 : 1;
  return 0;
}

bool QuestStateListModel::QuestHasInstallQuest(const IQuest& quest) {
  // Looks through all the tasks, where the progress methods read only the first.
  return std::ranges::any_of(quest.Tasks(), [](const Ref<IQuestTask>& task) {
    return task && As<InstallBinaryQuestTask>(task);
  });
}

bool QuestStateListModel::QuestHasLevelUpQuest(const IQuest& quest) {
  return std::ranges::any_of(quest.Tasks(), [](const Ref<IQuestTask>& task) {
    return task && As<LevelUpBinaryQuestTask>(task);
  });
}

bool QuestStateListModel::QuestIsLimitedTime(const IQuest& quest) {
  const auto& tasks = quest.Tasks();
  // Judged by the first task, whereas QuestIsCrossPromo asks the quest itself.
  const bool crossPromoTask =
      !tasks.empty() && tasks.front() && tasks.front()->IsCrossPromoQuestTask();
  return !crossPromoTask && quest.IsTimeDependent();
}

std::string QuestStateListModel::GetCrossPromoStateForQuest(const IQuest& quest) {
  // Checked first, so a quest with both an install task and a level-up task shows as an install.
  // With neither, it shows as LimitedTimeActive whatever its progress.
  if (QuestHasInstallQuest(quest)) return kCrossPromoInstall;
  if (QuestHasLevelUpQuest(quest)) return kCrossPromo;
  return kLimitedTimeActiveState;
}

std::string QuestStateListModel::GetQuestLimitedTimeActiveState(const IQuest& quest) {
  // Progress means that of the first task alone: a quest advanced only in its second task still
  // shows as inactive.
  return QuestHasProgress(quest) ? kLimitedTimeActiveState : kLimitedTimeInactiveState;
}

std::string QuestStateListModel::GetQuestActiveState(const IQuest& quest) {
  return QuestHasProgress(quest) ? kActiveState : kInActiveState;
}

}  // namespace Tarnix::Quests
