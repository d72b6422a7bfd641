#pragma once

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "features/quests/quest_task.h"
#include "game_data/events/game_events.h"

// The quest tasks of the shared quest code: items, gifts, experience, coins, cross-promoted apps,
// crafts, orders and the puzzle game. Many are fed only by the room-building board or the puzzle
// game, which this game doesn't run; they are here so that any quest of theirs is understood.

namespace Tarnix::Quests {

/// A task that adds a fixed or carried amount for each event that passes its criteria. The many
/// tasks that differ only in their event and the amount it brings take their `HandleReceivedEvent`
/// from here, written once, and say only the amount.
template <class T, SendQTChangeEventMode kMode = SendQTChangeEventMode::NeverSend>
class CountingQuestTask : public QuestTaskBase<T> {
 public:
  CountingQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, QuestTaskType type)
      : QuestTaskBase<T>(std::move(message), quest, type, kMode) {}

 protected:
  /// One by default.
  virtual double Amount(const T& eventReceived) const { return 1; }
  bool HandleReceivedEvent(const T& eventReceived) override {
    const double amount = Amount(eventReceived);
    // An amount of none or less is dropped here as for coins spent on an item: an event of any of
    // these that brought one would take progress back, or report a change that made none.
    if (amount <= 0) return false;
    this->AddToProgress(amount);
    return true;
  }
};

/// A task that is done with the first event that passes its criteria; the tasks that differ only in
/// their event take their `HandleReceivedEvent` from here, written once.
template <class T, SendQTChangeEventMode kMode = SendQTChangeEventMode::NeverSend>
class OnceQuestTask : public QuestTaskBase<T> {
 public:
  OnceQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, QuestTaskType type)
      : QuestTaskBase<T>(std::move(message), quest, type, kMode) {}

 protected:
  bool HandleReceivedEvent(const T&) override {
    this->SetProgress(1);
    return true;
  }
};

class PlaceItemQuestTask final : public CountingQuestTask<Events::PlaceItemEvent> {
 public:
  PlaceItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class UpgradeItemQuestTask final : public CountingQuestTask<Events::UpgradeItemEvent> {
 public:
  UpgradeItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class ExpandBlockQuestTask final : public CountingQuestTask<Events::ExpandBlockEvent> {
 public:
  ExpandBlockQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class HarvestGlobalCraftProductQuestTask final
    : public CountingQuestTask<Events::HarvestGlobalCraftProductEvent> {
 public:
  HarvestGlobalCraftProductQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class CompletePuzzleLevelWithRatingQuestTask final
    : public OnceQuestTask<Events::CompletePuzzleLevelEvent> {
 public:
  CompletePuzzleLevelWithRatingQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class FinishPuzzleLevelQuestTask final : public OnceQuestTask<Events::FinishPuzzleLevelEvent> {
 public:
  FinishPuzzleLevelQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

class GiftSendQuestTask final : public CountingQuestTask<Events::GiftSendEvent> {
 public:
  GiftSendQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  double Amount(const Events::GiftSendEvent& event) const override { return event.Quantity(); }
};

class GiftReceiveQuestTask final : public CountingQuestTask<Events::GiftReceiveEvent> {
 public:
  GiftReceiveQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  double Amount(const Events::GiftReceiveEvent& event) const override { return event.Quantity(); }
};

class SpendCoinsOnItemQuestTask final
    : public CountingQuestTask<Events::SpendCoinsOnItemQuestEvent> {
 public:
  SpendCoinsOnItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  double Amount(const Events::SpendCoinsOnItemQuestEvent& event) const override {
    return event.CoinAmount();
  }
};

class CompleteOrderQuestTask final : public CountingQuestTask<Events::CompleteOrderEvent> {
 public:
  CompleteOrderQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  double Amount(const Events::CompleteOrderEvent& event) const override {
    return event.OrdersComplete;
  }
};

class EarnCoinsQuestTask final : public CountingQuestTask<Events::EarnCoinsEvent> {
 public:
  EarnCoinsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  double Amount(const Events::EarnCoinsEvent& event) const override { return event.CoinsEarned; }
};

/// Crafting on the board; the craft queries of the task registry look into their criteria.
class StartCraftQuestTask final : public CountingQuestTask<Events::StartCraftEvent>,
                                  public ICraftQuestTask {
 public:
  StartCraftQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  const std::optional<MatcherList>& Criteria() const override { return QuestTask::Criteria(); }
};

class HarvestCraftQuestTask final : public CountingQuestTask<Events::HarvestCraftEvent>,
                                    public ICraftQuestTask {
 public:
  HarvestCraftQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  const std::optional<MatcherList>& Criteria() const override { return QuestTask::Criteria(); }
};

/// Counts gained items by their quantity, and upgrades by one.
class GainItemQuestTask final : public CountingQuestTask<Events::GainItemEvent>,
                                public Events::IEventListener<Events::UpgradeItemEvent>,
                                public ICraftQuestTask {
 public:
  GainItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  const std::optional<MatcherList>& Criteria() const override { return QuestTask::Criteria(); }
  /// Both events ride among the task's attached ones, which the base's `DetachFromEvents` ends.
  void AttachToEvents() override;
  void OnEventReceived(const Events::UpgradeItemEvent& eventReceived) override;
  using CountingQuestTask::OnEventReceived;

 protected:
  QuestTaskCriterionType CriterionType() const override { return QuestTaskCriterionType::OR; }
  double Amount(const Events::GainItemEvent& event) const override { return event.Quantity(); }
};

/// The tiles that a puzzle level destroyed; the first event that passes the criteria completes it.
template <class T>
class TilesOnceQuestTask : public TilesQuestTask<T> {
 public:
  TilesOnceQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, QuestTaskType type)
      : TilesQuestTask<T>(std::move(message), quest, type,
                          SendQTChangeEventMode::SendOnCompletion) {}

 protected:
  bool HandleReceivedEvent(const T&) override {
    this->SetProgress(1);
    return true;
  }
};

class DestroyTilesQuestTask final : public TilesOnceQuestTask<Events::DestroyTilesEvent> {
 public:
  DestroyTilesQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};
class DestroyTilesSingleMoveQuestTask final
    : public TilesOnceQuestTask<Events::DestroyTilesSingleMoveEvent> {
 public:
  DestroyTilesSingleMoveQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};
class DestroyTilesAndWinQuestTask final
    : public TilesOnceQuestTask<Events::DestroyTilesAndWinEvent> {
 public:
  DestroyTilesAndWinQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

/// A world's stars or babies: the name and the least count, by key.
template <class T>
class WorldCountQuestTask : public OnceQuestTask<T, SendQTChangeEventMode::SendOnCompletion> {
 public:
  using OnceQuestTask<T, SendQTChangeEventMode::SendOnCompletion>::OnceQuestTask;

 protected:
  void SetupCriteria() override;
};

class HaveStarsOnWorldQuestTask final : public WorldCountQuestTask<Events::HaveStarsOnWorldEvent> {
 public:
  HaveStarsOnWorldQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};
class CollectBabiesQuestTask final : public WorldCountQuestTask<Events::CollectBabiesEvent> {
 public:
  CollectBabiesQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
};

/// The player's experience; it is reported only once it reaches the target.
class HaveExpQuestTask final : public QuestTaskBase<Events::HaveExpEvent> {
 public:
  HaveExpQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  bool UpdateProgress() override;

 protected:
  bool HandleReceivedEvent(const Events::HaveExpEvent& eventReceived) override;
};

/// Coins that the player hands to this task through its "spendCash" action. Only coins that were
/// actually spent count. It reads nothing from the game's state: the base's `UpdateProgress`, which
/// changes nothing, is its own, as it is the install and the inventory tasks'.
class SpendCoinsQuestTask final : public QuestTaskBase<Events::SpendCoinsOnQuestEvent> {
 public:
  SpendCoinsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  bool ActionButtonShouldDismissQuestView() const override { return false; }

 protected:
  bool HandleReceivedEvent(const Events::SpendCoinsOnQuestEvent& eventReceived) override;
};

/// Another of our games installed on the device; its id is the task's target.
class InstallBinaryQuestTask final : public QuestTaskBase<Events::InstallBinaryEvent> {
 public:
  InstallBinaryQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  bool HandleReceivedEvent(const Events::InstallBinaryEvent& eventReceived) override;
};

/// A level reached in another of our games: the message's `delta` is the level.
class LevelUpBinaryQuestTask final : public QuestTaskBase<Events::LevelUpBinaryEvent> {
 public:
  LevelUpBinaryQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  bool HandleReceivedEvent(const Events::LevelUpBinaryEvent& eventReceived) override;
};

}  // namespace Tarnix::Quests

namespace Tarnix::Quests {

/// The items that a have task's criteria name, counted again as an event passes the criteria or
/// the game context brings new items or a new board: on the board and off it, or on the board
/// only. The two have tasks count alike, so the count is written once here; each task keeps its
/// own event, its own listening and its own answers. What it hears beyond the bus rides among the
/// task's attached events, which the base's `DetachFromEvents` ends.
template <class T>
class HeldItemsQuestTask : public QuestTaskBase<T>,
                           public Events::IEventListener<Events::UpdateHaveItemEvent>,
                           public Events::IEventListener<Events::UpgradeItemEvent> {
 public:
  HeldItemsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, QuestTaskType type,
                     bool onBoardOnly);
  bool UpdateProgress() override;
  void OnEventReceived(const Events::UpdateHaveItemEvent& eventReceived) override {
    Recount(eventReceived);
  }
  void OnEventReceived(const Events::UpgradeItemEvent& eventReceived) override {
    Recount(eventReceived);
  }
  using QuestTaskBase<T>::OnEventReceived;

 protected:
  void Recount(const Core::IMatchable& eventReceived);
  /// Counts again whenever the game context brings new items or a new board.
  void FollowGameContext();

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);

  bool _onBoardOnly;
};

extern template class HeldItemsQuestTask<Events::GainItemEvent>;
extern template class HeldItemsQuestTask<Events::ItemAddedOrRemovedFromBoardEvent>;

/// How many of the items that its criteria name the player holds, on the board and off it. It
/// follows the count down as well as up until its quest is complete.
class HaveItemQuestTask : public HeldItemsQuestTask<Events::GainItemEvent>, public ICraftQuestTask {
 public:
  HaveItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest,
                    QuestTaskType type = QuestTaskType::QuestTaskItemHave);
  const std::optional<MatcherList>& Criteria() const override { return QuestTask::Criteria(); }
  void AttachToEvents() override;

 protected:
  bool CanStillUpdateWhenComplete() const override { return true; }
  bool HandleReceivedEvent(const Events::GainItemEvent&) override { return UpdateProgress(); }
};

/// As `HaveItemQuestTask`, but once reached it stays reached.
class HaveItemOnceQuestTask final : public HaveItemQuestTask {
 public:
  HaveItemOnceQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  bool CanStillUpdateWhenComplete() const override { return false; }
};

/// Items standing finished on the board; any criterion will do. It counts again as items come onto
/// the board or leave it, not as they are gained, since a gained item goes to storage.
class HaveItemOnBoardQuestTask final
    : public HeldItemsQuestTask<Events::ItemAddedOrRemovedFromBoardEvent> {
 public:
  HaveItemOnBoardQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  void AttachToEvents() override;

 protected:
  QuestTaskCriterionType CriterionType() const override { return QuestTaskCriterionType::OR; }
  bool CanStillUpdateWhenComplete() const override { return true; }
  bool HandleReceivedEvent(const Events::ItemAddedOrRemovedFromBoardEvent&) override {
    return UpdateProgress();
  }
};

/// Items that the player hands to this task out of storage.
class SpendInventoryItemQuestTask final
    : public QuestTaskBase<Events::SpendInventoryItemOnQuestEvent> {
 public:
  SpendInventoryItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  bool HandleReceivedEvent(const Events::SpendInventoryItemOnQuestEvent& eventReceived) override;
};

/// Whether an expansion that the criteria name is finished: 1 or 0.
class ExpandHaveQuestTask final : public QuestTaskBase<Events::ExpandHaveEvent> {
 public:
  ExpandHaveQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  bool UpdateProgress() override;
  /// The game context's updates ride among its attached events, which the base's
  /// `DetachFromEvents` ends.
  void AttachToEvents() override;

 protected:
  bool HandleReceivedEvent(const Events::ExpandHaveEvent&) override { return UpdateProgress(); }

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
};

/// How many expansions the player owns.
class OwnExpansionQuestTask final : public QuestTaskBase<Events::ExpandBlockEvent> {
 public:
  OwnExpansionQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);
  bool UpdateProgress() override;

 protected:
  bool HandleReceivedEvent(const Events::ExpandBlockEvent&) override { return UpdateProgress(); }
};

}  // namespace Tarnix::Quests
