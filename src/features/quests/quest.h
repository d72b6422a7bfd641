#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/economy/rewards/reward_descriptor.h"
#include "features/quests/quest_task.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Quests {

/// One goal that the server defines: tasks, rewards, the quests before and after it, and when it
/// may begin. Its lasting state lives in the quest progress model and the seen flags; the object
/// is rebuilt whenever the quest data or the progress changes.
class IQuest : public virtual Object {
 public:
  virtual int Id() const = 0;
  virtual const Rewards::RewardList& Rewards() const = 0;
  virtual const std::vector<Ref<IQuestTask>>& Tasks() const = 0;
  /// The children that the quest map holds. A quest doesn't keep them: children may name their
  /// own parent, and a loop of quests that held each other would never go.
  virtual std::vector<Ref<IQuest>> Children() = 0;
  /// Flags of `Quest::QuestDisplayOrder`.
  virtual int DisplayOrderFlag() const = 0;
  virtual bool IsGuided() const = 0;
  virtual bool IsTutorial() const = 0;
  virtual bool IsNew() const = 0;
  virtual void SetIsNew(bool isNew) = 0;
  virtual bool HasSeenIntro() const = 0;
  virtual bool SeenComplete() const = 0;
  virtual void SetSeenComplete(bool seen) = 0;
  virtual bool IsAutoStart() const = 0;
  virtual bool IsRecurring() const = 0;
  virtual bool IsCrossPromoQuest() const = 0;
  virtual bool IsFeatured() const = 0;
  virtual bool IsTimeDependent() const = 0;
  virtual bool IsComplete() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsExpired() const = 0;
  virtual bool HasExpiredView() const = 0;
  /// Unix seconds of the last start or task progress of this object; 0 when never.
  virtual int64_t LastTouchedTime() const = 0;
  /// Never empty.
  virtual Ref<QuestMessage> GetData() const = 0;
  virtual void CompleteIfPossible() = 0;
  virtual bool CanStart() = 0;
  virtual bool CanComplete() const = 0;
  virtual void OnQuestCompleted() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Touch() = 0;
  virtual Ref<IQuestTask> GetTaskWithIndex(int taskIndex) const = 0;
  virtual std::vector<Ref<IQuestTask>> GetTasksWithType(QuestTaskType type) const = 0;
  /// Seconds; 0 for a quest without a time limit, negative once it has passed.
  virtual int64_t GetTimeRemaining() const = 0;
  virtual std::string ChainName() const = 0;
  virtual bool HasMultipleParents() const = 0;
  virtual bool IsMyParent(int parentQuestId) const = 0;
  virtual bool IsRoot() const = 0;
};

// Here with the quests rather than beside the quest progress in client/models: the currency
// rewards that it makes stand above the client's layer.
namespace QuestMessageExtensions {
/// The shared empty reward when the quest pays no currency.
Ref<Currency::ICurrencyReward> GetCurrencyReward(const QuestMessage& message);
}  // namespace QuestMessageExtensions

/// A quest over one record of the quest data. Build it with `Create`, which runs the steps that a
/// game's quest can override.
class Quest : public virtual IQuest, public virtual Rewards::IRewardDescriptor {
 public:
  /// How a quest's flags rank it in lists: higher first.
  struct QuestDisplayOrder {
    static constexpr int Normal = 0;
    static constexpr int Expired = 1;
    static constexpr int Timed = 2;
    static constexpr int Recurring = 4;
    static constexpr int Featured = 8;
    static constexpr int New = 16;
    static constexpr int CrossPromo = 32;
    static constexpr int Guided = 64;
  };

  static Ref<Quest> Create(Ref<QuestMessage> message);

  explicit Quest(Ref<QuestMessage> message);

  int Id() const override;
  const Rewards::RewardList& Rewards() const override { return _rewards; }
  const std::vector<Ref<IQuestTask>>& Tasks() const override { return _questTasks; }
  std::vector<Ref<IQuest>> Children() override;
  int DisplayOrderFlag() const override;
  bool IsGuided() const override;
  bool IsTutorial() const override;
  bool IsNew() const override;
  void SetIsNew(bool isNew) override;
  bool HasSeenIntro() const override;
  bool SeenComplete() const override;
  void SetSeenComplete(bool seen) override;
  bool IsAutoStart() const override;
  bool IsRecurring() const override;
  bool IsCrossPromoQuest() const override;
  bool IsFeatured() const override;
  bool IsTimeDependent() const override;
  bool IsComplete() const override;
  bool IsVisible() const override;
  bool IsExpired() const override;
  bool HasExpiredView() const override;
  int64_t LastTouchedTime() const override { return _lastTouchedTime; }
  Ref<QuestMessage> GetData() const override { return _message; }
  void CompleteIfPossible() override;
  bool CanStart() override;
  bool CanComplete() const override;
  void OnQuestCompleted() override;
  void Start() override;
  void Stop() override;
  void Touch() override;
  Ref<IQuestTask> GetTaskWithIndex(int taskIndex) const override;
  std::vector<Ref<IQuestTask>> GetTasksWithType(QuestTaskType type) const override;
  int64_t GetTimeRemaining() const override;
  std::string ChainName() const override;
  bool HasMultipleParents() const override;
  bool IsMyParent(int parentQuestId) const override;
  bool IsRoot() const override;

  // What completing it grants.
  int Cash() const override;
  int Cash2() const override;
  int Experience() const override;
  int FavorPoints() const override;
  int Food() const override;
  int Stars() const override;
  int Energy() const override;
  int ItemId() const override;
  int GetItemQuantity() const override;
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override;
  bool CheckStorageCapacity() const override { return false; }
  bool ApplyItemReward() const override { return true; }
  int UnlockItemId() const override;
  int UnlockCraftId() const override;
  int UnlockExpansionId() const override;

  std::string Title() const;
  std::string AchievementId() const;
  bool IsStarted() const;

  /// Favour points first, experience last, the rest by their texts.
  static int SortRewards(const Ref<Rewards::IReward>& a, const Ref<Rewards::IReward>& b);

 protected:
  /// Runs after the tasks are made, so an override sees them.
  virtual void SetMatchers();

  void SetQuestTasks();
  void SetRewards();
  /// Applies the rewards in their order.
  void GiveRewards();
  void SetExpiredIfNeeded();
  bool ShouldShowExpired() const;
  bool ParentsAreComplete() const;
  bool RequirementsAreMet() const;
  /// Empty when the quest hasn't been started.
  Ref<QuestProgressMessage> Progress() const;

  Ref<QuestMessage> _message;
  Rewards::RewardList _rewards;
  int64_t _lastTouchedTime = 0;
  std::vector<Ref<Core::IRequirementMatcher>> _requirementMatchers;
  std::vector<Ref<IQuestTask>> _questTasks;
  std::optional<std::vector<Weak<IQuest>>> _cachedChildren;
};

/// Where there is no quest: nothing, false and 0.
class NullQuest final : public IQuest {
 public:
  int Id() const override { return 0; }
  const Rewards::RewardList& Rewards() const override { return _rewards; }
  const std::vector<Ref<IQuestTask>>& Tasks() const override { return _tasks; }
  std::vector<Ref<IQuest>> Children() override { return {}; }
  int DisplayOrderFlag() const override { return 0; }
  bool IsGuided() const override { return false; }
  bool IsTutorial() const override { return false; }
  bool IsNew() const override { return false; }
  void SetIsNew(bool) override {}
  bool HasSeenIntro() const override { return false; }
  bool SeenComplete() const override { return false; }
  void SetSeenComplete(bool) override {}
  bool IsAutoStart() const override { return false; }
  bool IsRecurring() const override { return false; }
  bool IsCrossPromoQuest() const override { return false; }
  bool IsFeatured() const override { return false; }
  bool IsTimeDependent() const override { return false; }
  bool IsComplete() const override { return false; }
  bool IsVisible() const override { return false; }
  bool IsExpired() const override { return false; }
  bool HasExpiredView() const override { return false; }
  int64_t LastTouchedTime() const override { return 0; }
  Ref<QuestMessage> GetData() const override { return New<QuestMessage>(); }
  void CompleteIfPossible() override {}
  bool CanStart() override { return false; }
  bool CanComplete() const override { return false; }
  void OnQuestCompleted() override {}
  void Start() override {}
  void Stop() override {}
  void Touch() override {}
  Ref<IQuestTask> GetTaskWithIndex(int) const override { return New<NotImplementedQuestTask>(); }
  std::vector<Ref<IQuestTask>> GetTasksWithType(QuestTaskType) const override { return {}; }
  int64_t GetTimeRemaining() const override { return 0; }
  std::string ChainName() const override { return {}; }
  bool HasMultipleParents() const override { return false; }
  bool IsMyParent(int) const override { return false; }
  bool IsRoot() const override { return false; }

 private:
  Rewards::RewardList _rewards;
  std::vector<Ref<IQuestTask>> _tasks;
};

}  // namespace Tarnix::Quests

namespace Tarnix::Game::Quests {

/// The game's quest: a collection task that needs several collection levels also needs them
/// switched on.
class AppQuest final : public Tarnix::Quests::Quest {
 public:
  static Ref<AppQuest> Create(Ref<QuestMessage> message);
  using Quest::Quest;

 protected:
  void SetMatchers() override;
};

}  // namespace Tarnix::Game::Quests
