/*
 * Implements the quest tasks that share this file, each of which turns game events into progress.
 * Some add to their progress as events arrive; others override `UpdateProgress` to read the total
 * afresh from the player's record or the board, and answer true only when it changed. The two
 * spending tasks take the coins or items first and count them only once they are taken. The
 * registrations at the end give the factory a maker for each class, which constructs the task and
 * then runs `Setup`.
 */
#include "features/quests/shared_quest_tasks.h"

#include "base/numbers.h"
#include "base/strings.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/quests/quest_task_factory.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/dormant/dormant_game.h"

namespace Tarnix::Quests {

using Type = QuestTaskType;
using Mode = SendQTChangeEventMode;

// The type given to the base is what `GetTaskType` reports and what the registry indexes by, so in
// each of these constructors it has to agree with the type in the class's registration at the end
// of the file.
PlaceItemQuestTask::PlaceItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskItemPlace) {}
UpgradeItemQuestTask::UpgradeItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskItemUpgrade) {}
ExpandBlockQuestTask::ExpandBlockQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskExpandBlock) {}
HarvestGlobalCraftProductQuestTask::HarvestGlobalCraftProductQuestTask(
    Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskHarvestGlobalCraftProduct) {}
CompletePuzzleLevelWithRatingQuestTask::CompletePuzzleLevelWithRatingQuestTask(
    Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : OnceQuestTask(std::move(message), quest, Type::QuestTaskCompletePuzzleLevelWithRating) {}
FinishPuzzleLevelQuestTask::FinishPuzzleLevelQuestTask(Ref<QuestTaskMessage> message,
                                                       const Ref<IQuest>& quest)
    : OnceQuestTask(std::move(message), quest, Type::QuestTaskPlayAnyLevel) {}
GiftSendQuestTask::GiftSendQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskGiftSend) {}
GiftReceiveQuestTask::GiftReceiveQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskGiftReceive) {}
SpendCoinsOnItemQuestTask::SpendCoinsOnItemQuestTask(Ref<QuestTaskMessage> message,
                                                     const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskSpendCoinsOnItem) {}
CompleteOrderQuestTask::CompleteOrderQuestTask(Ref<QuestTaskMessage> message,
                                               const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskSubmitOrder) {}
EarnCoinsQuestTask::EarnCoinsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskEarnCoins) {}
StartCraftQuestTask::StartCraftQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskStartCraft) {}
HarvestCraftQuestTask::HarvestCraftQuestTask(Ref<QuestTaskMessage> message,
                                             const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskHarvestCraft) {}
DestroyTilesQuestTask::DestroyTilesQuestTask(Ref<QuestTaskMessage> message,
                                             const Ref<IQuest>& quest)
    : TilesOnceQuestTask(std::move(message), quest, Type::QuestTaskDestroyTiles) {}
DestroyTilesSingleMoveQuestTask::DestroyTilesSingleMoveQuestTask(Ref<QuestTaskMessage> message,
                                                                 const Ref<IQuest>& quest)
    : TilesOnceQuestTask(std::move(message), quest, Type::QuestTaskDestroyTilesSingleMove) {}
DestroyTilesAndWinQuestTask::DestroyTilesAndWinQuestTask(Ref<QuestTaskMessage> message,
                                                         const Ref<IQuest>& quest)
    : TilesOnceQuestTask(std::move(message), quest, Type::QuestTaskDestroyTilesAndWin) {}
HaveStarsOnWorldQuestTask::HaveStarsOnWorldQuestTask(Ref<QuestTaskMessage> message,
                                                     const Ref<IQuest>& quest)
    : WorldCountQuestTask(std::move(message), quest, Type::QuestTaskHaveStarsOnWorld) {}
CollectBabiesQuestTask::CollectBabiesQuestTask(Ref<QuestTaskMessage> message,
                                               const Ref<IQuest>& quest)
    : WorldCountQuestTask(std::move(message), quest, Type::QuestTaskCollectBabies) {}

// Passes false for the category where `TilesQuestTask` passes true, so these criteria test a name
// and an exact target only. As an override it takes effect because `Setup` runs after
// construction; a call from the base constructor would not reach it.
template <class T>
void WorldCountQuestTask<T>::SetupCriteria() {
  this->_criteria = MakeKeyValueCriteria(*this->_taskMessage, false);
}

GainItemQuestTask::GainItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : CountingQuestTask(std::move(message), quest, Type::QuestTaskItemGain) {}

// Gained items take the route of the base class, while upgrade events go to the overload below.
void GainItemQuestTask::AttachToEvents() {
  Listen<Events::GainItemEvent, Events::UpgradeItemEvent>(this);
}

// An upgrade counts as one gained item, whatever the event holds. This handler stands apart from
// the base's `IsEventValid`, so it has to test the quest's expiry and the criteria itself, and to
// announce the new progress itself.
void GainItemQuestTask::OnEventReceived(const Events::UpgradeItemEvent& eventReceived) {
  if (QuestHasExpired() || !MatchesCriteria(eventReceived)) return;
  AddToProgress(1);
  OnTaskProgressUpdate();
}

HaveExpQuestTask::HaveExpQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskHaveExp, Mode::SendOnCompletion) {}

bool HaveExpQuestTask::UpdateProgress() {
  // Before the player's record has arrived there is no experience to read; the event brings it.
  if (!Core::UserInfo::IsAvailable()) return false;
  // The total is read, not accumulated, so repeated calls can't count the same experience twice.
  const auto experience = static_cast<double>(Core::UserInfo::Instance()->Experience());
  if (experience == GetProgress()) return false;
  SetProgress(experience);
  return true;
}

// Takes the total from the event instead of from the player's record, and stores it even when the
// target isn't reached. With a target of 500, an event of 499 sets the progress to 499 and returns
// false; one of 500 sets it and returns true.
bool HaveExpQuestTask::HandleReceivedEvent(const Events::HaveExpEvent& eventReceived) {
  SetProgress(static_cast<double>(eventReceived.Exp));
  return eventReceived.Exp >= static_cast<int64_t>(GetData()->value);
}

// Progress is sent every time, not just at completion, because the server charges the coins as the
// progress reaches it; a partial payment would otherwise go uncharged until the task was done.
SpendCoinsQuestTask::SpendCoinsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskSpendCoins, Mode::AlwaysSend) {}

bool SpendCoinsQuestTask::HandleReceivedEvent(const Events::SpendCoinsOnQuestEvent& eventReceived) {
  // The event names one task by quest and index. This test must come before the payment, or each
  // listening task of this type would charge the player for the same event.
  if (eventReceived.questId != QuestId() || eventReceived.taskIndex != TaskIndex()) return false;
  // An action that hands over no coins, or fewer than none, spends and counts
  // nothing, rather than giving the player coins and taking progress back.
  if (eventReceived.coinsSpent < 1) return false;
  // Coins that the player can't afford are not spent, and so don't count.
  // The coins of the player's wallet, which the server charges as the progress reaches it.
  const int coins = Currency::LegacyToFlexibleCurrencyManager::CurrencyIdForCurrencyType(
      Currency::CurrencyType::CASH);
  // The payment comes before the progress: if the player has 30 coins and the event asks for 50,
  // nothing is added and the handler returns false.
  const bool spent = Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(
      Currency::GameCurrencyCost(coins, eventReceived.coinsSpent, true));
  if (!spent) return false;
  // The whole amount is passed on, not cut to what the task still needs: at 80 of 100, a payment
  // of 30 spends 30 and adds 30.
  AddToProgress(eventReceived.coinsSpent);
  return true;
}

InstallBinaryQuestTask::InstallBinaryQuestTask(Ref<QuestTaskMessage> message,
                                               const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskInstallBinary,
                    Mode::SendOnCompletion) {}

// The message's value is both the id to match and the amount to add. With a value of 7, an event
// for id 7 adds 7, and an event for id 8 adds nothing.
bool InstallBinaryQuestTask::HandleReceivedEvent(const Events::InstallBinaryEvent& eventReceived) {
  const int value = GetData()->value;
  if (eventReceived.BinaryId != value) return false;
  AddToProgress(value);
  return true;
}

LevelUpBinaryQuestTask::LevelUpBinaryQuestTask(Ref<QuestTaskMessage> message,
                                               const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskLevelUpBinary,
                    Mode::SendOnCompletion) {}

// Here the message's value is the id and its delta is the lowest level that counts. With value 7
// and delta 10, id 7 at level 9 is refused; at level 10 or 12 it is accepted and adds 7, the id
// and not the level.
bool LevelUpBinaryQuestTask::HandleReceivedEvent(const Events::LevelUpBinaryEvent& eventReceived) {
  const auto data = GetData();
  if (eventReceived.BinaryId != data->value || eventReceived.BinaryLevel < data->delta) {
    return false;
  }
  AddToProgress(eventReceived.BinaryId);
  return true;
}

// `onBoardOnly` decides both which counts are summed and which game context updates lead to a
// recount, so the two stay in step.
template <class T>
HeldItemsQuestTask<T>::HeldItemsQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest,
                                          QuestTaskType type, bool onBoardOnly)
    : QuestTaskBase<T>(std::move(message), quest, type, Mode::SendOnCompletion),
      _onBoardOnly(onBoardOnly) {}

// Recounts everything held instead of adding to the old number, so the progress also falls when
// matching items go away.
template <class T>
bool HeldItemsQuestTask<T>::UpdateProgress() {
  // A complete task keeps its progress even if the items are later used up, unless its class
  // overrides `CanStillUpdateWhenComplete`, which is false by default.
  if (this->IsComplete() && !this->CanStillUpdateWhenComplete()) return false;
  const auto board = Core::DormantGameLocator::Get();
  const auto counts = _onBoardOnly ? board->ItemCountsOnBoard() : board->ItemCountsOnAndOffBoard();
  // An item id is summed once even if several criteria accept it. Holding 3 of one accepted id, 2
  // of another and 4 of a refused one gives 5.
  int count = 0;
  // A task without criteria counts nothing, rather than every item.
  for (const auto& [itemId, held] : counts) {
    // The board's counts are the server's: their sum stays at the end of an int's range.
    if (RequiresItemId(this->Criteria(), itemId)) count = SaturateToInt(int64_t{count} + held);
  }
  // Progress is stored as a double, so it is brought back to an int for the comparison; an equal
  // count returns false and callers announce nothing.
  if (count == TruncateToInt(this->GetProgress())) return false;
  this->SetProgress(count);
  return true;
}

// The event only prompts a recount, and its own quantity is not used. Testing it against the
// criteria first spares a walk over the board for items that the task doesn't want.
template <class T>
void HeldItemsQuestTask<T>::Recount(const Core::IMatchable& eventReceived) {
  if (this->QuestHasExpired() || !this->MatchesCriteria(eventReceived)) return;
  if (UpdateProgress()) this->OnTaskProgressUpdate();
}

// The weak binding keeps the subscription from holding the task alive. It joins the task's other
// attached events.
template <class T>
void HeldItemsQuestTask<T>::FollowGameContext() {
  this->_attachedEvents += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &HeldItemsQuestTask::HandleGameContextUpdated));
}

template <class T>
void HeldItemsQuestTask<T>::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // An update with only "UserItems" matters to a task that counts storage too, but can't change a
  // count of the board alone. The keys name no item, so there is nothing to match against the
  // criteria before recounting.
  const bool relevant =
      updatedKeys.Contains("Board") || (!_onBoardOnly && updatedKeys.Contains("UserItems"));
  if (relevant && UpdateProgress()) this->OnTaskProgressUpdate();
}

// The template's members are defined in this source file, so a task built on another event type
// needs its own instantiation here, or its uses elsewhere won't link.
template class HeldItemsQuestTask<Events::GainItemEvent>;
template class HeldItemsQuestTask<Events::ItemAddedOrRemovedFromBoardEvent>;

// The type is a parameter because `HaveItemOnceQuestTask` reuses this class under its own number.
HaveItemQuestTask::HaveItemQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest,
                                     QuestTaskType type)
    : HeldItemsQuestTask(std::move(message), quest, type, false) {}

HaveItemOnceQuestTask::HaveItemOnceQuestTask(Ref<QuestTaskMessage> message,
                                             const Ref<IQuest>& quest)
    : HaveItemQuestTask(std::move(message), quest, Type::QuestTaskItemHaveOnce) {}

HaveItemOnBoardQuestTask::HaveItemOnBoardQuestTask(Ref<QuestTaskMessage> message,
                                                   const Ref<IQuest>& quest)
    : HeldItemsQuestTask(std::move(message), quest, Type::QuestTaskOnBoardCompleteItemHave, true) {}

// Attaches three kinds of event by hand, because a held count can change through gains, upgrades
// and explicit update events, and then follows the game context for changes that arrive that way.
void HaveItemQuestTask::AttachToEvents() {
  Listen<Events::GainItemEvent, Events::UpdateHaveItemEvent, Events::UpgradeItemEvent>(this);
  FollowGameContext();
}

// Listens for items entering or leaving the board where `HaveItemQuestTask` listens for gains:
// moving an item between storage and board changes this count without anything being gained.
void HaveItemOnBoardQuestTask::AttachToEvents() {
  Listen<Events::ItemAddedOrRemovedFromBoardEvent, Events::UpdateHaveItemEvent,
         Events::UpgradeItemEvent>(this);
  FollowGameContext();
}

SpendInventoryItemQuestTask::SpendInventoryItemQuestTask(Ref<QuestTaskMessage> message,
                                                         const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskSpendInventoryItems,
                    Mode::AlwaysSend) {}

bool SpendInventoryItemQuestTask::HandleReceivedEvent(
    const Events::SpendInventoryItemOnQuestEvent& eventReceived) {
  // As with coins, the event is meant for one task; without this test, other tasks of the type
  // would take the items again.
  if (eventReceived.questId != QuestId() || eventReceived.taskIndex != TaskIndex()) return false;
  // As for coins: no items, or fewer than none, take and count nothing.
  if (eventReceived.itemQuantity < 1) return false;
  // Only items that were really taken out of storage count.
  if (!Core::DormantGameLocator::Get()->TakeFromStorage(eventReceived.ItemId(),
                                                        eventReceived.itemQuantity)) {
    return false;
  }
  AddToProgress(eventReceived.itemQuantity);
  return true;
}

ExpandHaveQuestTask::ExpandHaveQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskExpandHave, Mode::SendOnCompletion) {}

// Progress is 1 when some completed expansion satisfies some criterion, and 0 otherwise. With
// expansions 3 and 8 complete and a criterion for 8, the first call sets 1 and returns true, and
// the next returns false. Without criteria the result stays 0.
bool ExpandHaveQuestTask::UpdateProgress() {
  bool finished = false;
  if (_criteria && !_criteria->empty()) {
    for (const int expansionId : Core::DormantGameLocator::Get()->CompletedExpansionIds()) {
      // Matchers test events, so each expansion id is wrapped in an event that is used for
      // matching and never sent.
      const Events::ExpandHaveEvent probe(expansionId);
      finished = finished || std::ranges::any_of(*_criteria, [&](const auto& matcher) {
                   return matcher->Matches(probe);
                 });
    }
  }
  const double value = finished ? 1 : 0;
  if (value == GetProgress()) return false;
  SetProgress(value);
  return true;
}

// The base call keeps the task's own event attached; the context subscription adds a second way to
// notice a finished expansion, through changes to the board's data.
void ExpandHaveQuestTask::AttachToEvents() {
  QuestTaskBase::AttachToEvents();
  _attachedEvents += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &ExpandHaveQuestTask::HandleGameContextUpdated));
}

void ExpandHaveQuestTask::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("Board") && UpdateProgress()) OnTaskProgressUpdate();
}

OwnExpansionQuestTask::OwnExpansionQuestTask(Ref<QuestTaskMessage> message,
                                             const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, Type::QuestTaskExpandOwn, Mode::NeverSend) {}

// An empty count means that no number is available and leaves the progress alone, whereas a count
// of 0 is a real number and is stored if the progress differs.
bool OwnExpansionQuestTask::UpdateProgress() {
  const auto count = Core::DormantGameLocator::Get()->ExpansionCount();
  if (!count || *count == TruncateToInt(GetProgress())) return false;
  SetProgress(*count);
  return true;
}

// Each line defines a static flag named after the class, whose initialization performs the
// registration. The factory's `Make` calls the constructor with just a message and a quest, so a
// registered class must accept those two arguments.
REGISTER_QUEST_TASK(ExpandHaveQuestTask, Type::QuestTaskExpandHave);
REGISTER_QUEST_TASK(OwnExpansionQuestTask, Type::QuestTaskExpandOwn);
REGISTER_QUEST_TASK(HaveItemQuestTask, Type::QuestTaskItemHave);
// Though it extends `HaveItemQuestTask`, this class has a type of its own, so a registry query for
// `QuestTaskItemHave` doesn't return its tasks.
REGISTER_QUEST_TASK(HaveItemOnceQuestTask, Type::QuestTaskItemHaveOnce);
REGISTER_QUEST_TASK(HaveItemOnBoardQuestTask, Type::QuestTaskOnBoardCompleteItemHave);
REGISTER_QUEST_TASK(SpendInventoryItemQuestTask, Type::QuestTaskSpendInventoryItems);
REGISTER_QUEST_TASK(GainItemQuestTask, Type::QuestTaskItemGain);
REGISTER_QUEST_TASK(PlaceItemQuestTask, Type::QuestTaskItemPlace);
REGISTER_QUEST_TASK(UpgradeItemQuestTask, Type::QuestTaskItemUpgrade);
REGISTER_QUEST_TASK(GiftSendQuestTask, Type::QuestTaskGiftSend);
REGISTER_QUEST_TASK(GiftReceiveQuestTask, Type::QuestTaskGiftReceive);
REGISTER_QUEST_TASK(HaveExpQuestTask, Type::QuestTaskHaveExp);
REGISTER_QUEST_TASK(ExpandBlockQuestTask, Type::QuestTaskExpandBlock);
REGISTER_QUEST_TASK(SpendCoinsQuestTask, Type::QuestTaskSpendCoins);
REGISTER_QUEST_TASK(SpendCoinsOnItemQuestTask, Type::QuestTaskSpendCoinsOnItem);
REGISTER_QUEST_TASK(InstallBinaryQuestTask, Type::QuestTaskInstallBinary);
REGISTER_QUEST_TASK(LevelUpBinaryQuestTask, Type::QuestTaskLevelUpBinary);
REGISTER_QUEST_TASK(CompletePuzzleLevelWithRatingQuestTask,
                    Type::QuestTaskCompletePuzzleLevelWithRating);
// Class and type are worded differently here, as they are for `CompleteOrderQuestTask` below; the
// pairing follows the types that the constructors pass.
REGISTER_QUEST_TASK(FinishPuzzleLevelQuestTask, Type::QuestTaskPlayAnyLevel);
REGISTER_QUEST_TASK(StartCraftQuestTask, Type::QuestTaskStartCraft);
REGISTER_QUEST_TASK(HarvestCraftQuestTask, Type::QuestTaskHarvestCraft);
REGISTER_QUEST_TASK(CompleteOrderQuestTask, Type::QuestTaskSubmitOrder);
REGISTER_QUEST_TASK(EarnCoinsQuestTask, Type::QuestTaskEarnCoins);
REGISTER_QUEST_TASK(DestroyTilesQuestTask, Type::QuestTaskDestroyTiles);
REGISTER_QUEST_TASK(DestroyTilesSingleMoveQuestTask, Type::QuestTaskDestroyTilesSingleMove);
REGISTER_QUEST_TASK(DestroyTilesAndWinQuestTask, Type::QuestTaskDestroyTilesAndWin);
REGISTER_QUEST_TASK(HaveStarsOnWorldQuestTask, Type::QuestTaskHaveStarsOnWorld);
REGISTER_QUEST_TASK(CollectBabiesQuestTask, Type::QuestTaskCollectBabies);
REGISTER_QUEST_TASK(HarvestGlobalCraftProductQuestTask, Type::QuestTaskHarvestGlobalCraftProduct);

}  // namespace Tarnix::Quests
