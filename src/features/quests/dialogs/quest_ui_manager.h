#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "features/quests/quest.h"

namespace Tarnix::Quests {

/// The quests whose completion has been shown, by identity of the quest object: a quest update
/// replaces every quest, and the set keeps the old ones alive until the quest list closes.
using QuestSet = std::unordered_set<Ref<IQuest>>;

class IQuestUIManager : public virtual Object {
 public:
  virtual const QuestSet& NewlyCompletedQuests() const = 0;
  virtual void PreInitialzeSetup() = 0;
  virtual void MarkQuestSeen(const Ref<IQuest>& quest) = 0;
  virtual void MarkQuestCompleteSeen(const Ref<IQuest>& quest) = 0;
  virtual Ref<Core::IDisposable> Initialize() = 0;
  virtual void ClearCompletedQuests() = 0;
  virtual void ClearCompleteSliderViewQueue() = 0;
};

/// Collects the completed quests announced through `QuestUIManager::OnQuestNewlyCompleted`.
class QuestCacheTracker final : public virtual Object {
 public:
  QuestSet& CompletedQuests() { return _completedQuests; }
  const QuestSet& CompletedQuests() const { return _completedQuests; }
  void StartListeningForQuestCompletion();
  void StopListentingForQuestCompletion();
  void AddListeners();
  void RemoveListeners();
  void HandleOnShowQuestComplete(const Ref<IQuest>& quest);
  void ClearCompletedQuests() { _completedQuests.clear(); }

 private:
  QuestSet _completedQuests;
  Subscription _newlyCompleted;
};

class QuestCompleteSliderViewController;

/// Decides which quest dialog to queue for which quest, keeps the seen marks up to date and counts
/// the completions shown since the quest list was last closed (the lobby's badge).
///
/// A quest pays as it completes, but the counters show its pay only as its banner (or its dialog)
/// begins to show: until then the balances on the screen read as if it had not been met, so that
/// no counter rises with nothing on the screen to say why.
///
/// Its one instance (`_instance`, made on first use by `Instance`, never replaced) is kept with the
/// other managed singletons rather than in a static of its own, so that a restart of the game drops
/// it, its tracker and its queued banners with the quests they speak of.
class QuestUIManager final : public Core::ManagedSingleton<QuestUIManager>,
                             public virtual IQuestUIManager,
                             public Core::ISceneChangeResettable {
 public:
  QuestUIManager() { Core::SceneChangeResettableManager::Register(this); }
  ~QuestUIManager() override { Core::SceneChangeResettableManager::Unregister(this); }

  /// Raised with a quest whose completion was shown, and with a null quest once the set is cleared.
  /// It starts with no handler: raised to nobody, an event does nothing, so none is needed to
  /// keep its raise safe.
  static Core::QzEvent<const Ref<IQuest>&>& OnQuestNewlyCompleted();

  const QuestSet& NewlyCompletedQuests() const override {
    return _questCacheTracker->CompletedQuests();
  }
  QuestSet& NewlyCompletedQuests() { return _questCacheTracker->CompletedQuests(); }
  void PreInitialzeSetup() override;
  void MarkQuestSeen(const Ref<IQuest>& quest) override;
  void MarkQuestCompleteSeen(const Ref<IQuest>& quest) override;
  /// Queues the intros due at start-up, marks earlier completions seen and starts listening.
  /// Disposing of the result ends the listening.
  Ref<Core::IDisposable> Initialize() override;
  void ClearCompletedQuests() override;
  /// Forgets the completion banners still waiting; those already queued still show.
  void ClearCompleteSliderViewQueue() override;
  void Dispose() override;

  /// Announces a completion; false when it isn't announced at all.
  bool ShowQuestCompleted(const Ref<IQuest>& quest);
  /// Quests waiting for their banner, the newest first.
  const std::vector<Ref<IQuest>>& CompleteSliderQueue() const { return _completeSliderQuestList; }
  /// Presents the banner of the oldest waiting quest; each banner's dismissal calls this again.
  void ShowCompleteSliderView();
  /// Whether a goal's banner has yet to begin showing: one waiting for the banner before it to go,
  /// or one handed to the presentation that hasn't shown yet.
  bool IsABannerWaiting();
  /// How many completions have begun to show so far, banners and dialogs: the queue's progress.
  int CompletionsShown() const { return _completionsShown; }
  /// Whether the counters still leave out this quest's pay.
  bool HoldsBackPayOf(const IQuest& quest) const;
  /// The quest's banner or dialog has ended: if it never began to show, its pay goes to the
  /// counters all the same, rather than stay off them for the rest of the run.
  void CompletionViewEnded(const IQuest& quest) { ReleasePay(quest); }
  /// A screen that spends a currency at once, as the chests' keys, shows what the player can spend:
  /// the pay held back in that currency goes to the counters, the oldest first, until they show at
  /// least `amount` of it, or nothing of it is held back.
  void ShowPayNeeded(int currencyId, int64_t amount);
  /// Every scene load clears the counters' adjustments, and with them what was held back.
  void ResetOnSceneChange() override { _heldBack.clear(); }

  static bool CanShowQuestCompleted(const IQuest& quest);
  static bool HasIntroView(const IQuest* quest);
  static bool HasMandatoryIntroView(const IQuest* quest);
  static bool HasNewIncompleteMandatoryIntroView(const IQuest* quest);

 private:
  class Unsubscriber;

  void AddListeners();
  void RemoveListeners();
  void OnQuestStarted(const Ref<IQuest>& quest);
  void OnQuestCompleted(const Ref<IQuest>& quest);
  void OnQuestListUpdated();
  void ShowIntroView(const Ref<IQuest>& quest);
  void ShowCompleteView(const Ref<IQuest>& quest);
  /// Takes the quest's pay off the counters until its completion shows, and puts it back.
  void HoldBackPay(const Ref<IQuest>& quest);
  void ReleasePay(const IQuest& quest);

  Ref<QuestCacheTracker> _questCacheTracker = New<QuestCacheTracker>();
  std::vector<Ref<IQuest>> _completeSliderQuestList;
  /// The banners handed to the presentation, oldest first, until each has gone.
  std::vector<Weak<QuestCompleteSliderViewController>> _bannersUnderWay;
  /// The quests whose pay the counters leave out, with that pay, until their completion shows.
  std::vector<std::pair<Ref<IQuest>, Rewards::RewardList>> _heldBack;
  int _completionsShown = 0;
  Subscriptions _subscriptions;
};

struct QuestStateInfo {
  std::string stateTrigger;
  Ref<IQuest> quest;
};

/// The rows of the quest list, each with its display state (also the row's animation trigger).
class QuestStateListModel final {
 public:
  static constexpr const char* kActiveState = "Active";
  static constexpr const char* kCompletedState = "Completed";
  static constexpr const char* kJustCompletedState = "JustCompleted";
  static constexpr const char* kInActiveState = "Inactive";
  static constexpr const char* kCrossPromo = "CrossPromo";
  static constexpr const char* kCrossPromoInstall = "CrossPromoInstall";
  static constexpr const char* kLimitedTimeActiveState = "LimitedTimeActive";
  static constexpr const char* kLimitedTimeInactiveState = "LimitedTimeInactive";

  /// Cross-promotion quests leave `newlyCompletedQuests` itself.
  std::vector<QuestStateInfo> GenerateQuestList(
      const std::vector<Ref<IQuest>>& activeQuests, QuestSet& newlyCompletedQuests,
      const OrderedMap<int, Ref<IQuest>>& completedQuests);

  /// The first task's progress and target; 0 for a quest without tasks.
  static double TaskProgress(const IQuest& quest);
  static double TaskTargetProgress(const IQuest& quest);
  /// Lower display priority first, then lower id.
  static int QuestDisplayComparison(const IQuest& a, const IQuest& b);

  static bool QuestIsCrossPromo(const IQuest& quest) { return quest.IsCrossPromoQuest(); }
  static bool QuestHasInstallQuest(const IQuest& quest);
  static bool QuestHasLevelUpQuest(const IQuest& quest);
  static bool QuestIsLimitedTime(const IQuest& quest);
  static bool QuestHasProgress(const IQuest& quest) { return TaskProgress(quest) > 0; }
  static std::string GetCrossPromoStateForQuest(const IQuest& quest);
  static std::string GetQuestLimitedTimeActiveState(const IQuest& quest);
  static std::string GetQuestActiveState(const IQuest& quest);

  // The steps of the list. Those over the work list take the matching quests out of it in place
  // and return them in their order.
  /// Drops the cross-promotion quests from the set itself; the rest, sorted for display.
  static std::vector<Ref<IQuest>> PruneNewlyCompletedQuests(QuestSet& newlyCompletedQuests);
  static std::vector<Ref<IQuest>> PruneCrossPromotionQuests(std::vector<Ref<IQuest>>& quests);
  static std::vector<Ref<IQuest>> PruneLimitedTimeQuests(std::vector<Ref<IQuest>>& quests);
  static std::vector<Ref<IQuest>> PruneInProgressQuests(std::vector<Ref<IQuest>>& quests);
  /// The completed quests but the cross-promotion ones, sorted for display.
  static std::vector<Ref<IQuest>> PruneCompletedQuests(
      const OrderedMap<int, Ref<IQuest>>& completedQuests);
};

}  // namespace Tarnix::Quests
