/*
 * Reads and writes the player's puzzle state straight in the record message that the shared model
 * holds, with no copy kept beside it. The accessors fetch that record through `Record` and deal
 * with its absence themselves. Changing the hints or live replay flag also queues a change event,
 * while the other setters only store. The dictionaries inside the record may be null; the two that
 * are handed out whole are created on first request, and the boost-sale one on its first write.
 */
#include "dormant/puzzle/user/puzzle_user_info.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"

namespace Tarnix::Puzzle {

PuzzleUserInfo::LiveReplayKitEvent::LiveReplayKitEvent() {
  // Starts with a handler that does nothing, so that raising it always has a target.
  event += [](bool) {};
}

// The event belongs to the class and not to a model, so subscribing needs no instance.
Multicast<void(bool)>& PuzzleUserInfo::OnLiveReplayKitEnabled() {
  return _onLiveReplayKitEnabled->event;
}

// Null when there is no data, and also when the data carries no record. The pointer is a bare one
// into the model's data, so callers fetch it in each call and do not store it.
PuzzleUserInfoMessage* PuzzleUserInfo::Record() const {
  const auto& data = Data();
  if (!data) return nullptr;
  return data->PuzzleUserInfo().Get();
}

bool PuzzleUserInfo::HintsEnabled() const {
  const auto* record = Record();
  return record && record->isHintsEnabled;
}

void PuzzleUserInfo::SetHintsEnabled(bool enabled) {
  auto* record = Record();
  // Before the puzzle's record has come there is no flag to store, nor a stored one to report.
  if (!record) return;
  record->isHintsEnabled = enabled;
  auto event = New<PuzzleHintsChangeEventMessage>();
  event->hintsEnabled = record->isHintsEnabled;
  Core::QueueEvent(event);
}

bool PuzzleUserInfo::LiveReplayKitEnabled() const {
  const auto* record = Record();
  return record && record->isLiveReplayKitEnabled;
}

void PuzzleUserInfo::SetLiveReplayKitEnabled(bool enabled) {
  auto* record = Record();
  // As for the hints; nor is a change announced that the getter would not show.
  if (!record) return;
  if (record->isLiveReplayKitEnabled != enabled) {
    record->isLiveReplayKitEnabled = enabled;
    auto event = New<LiveReplayKitChangeEventMessage>();
    event->liveReplayKitEnabled = record->isLiveReplayKitEnabled;
    Core::QueueEvent(event);
  }
  // Raised after the record is updated, so a handler that reads `LiveReplayKitEnabled` already
  // sees the new value.
  OnLiveReplayKitEnabled()(enabled);
}

// Each use defines a getter and a setter for one plain field. `Type{}` supplies the 0 or false
// given without a record, and these setters queue no event.
#define PUZZLE_USER_FIELD(Type, Name, field)            \
  Type PuzzleUserInfo::Name() const {                   \
    const auto* record = Record();                      \
    return record ? record->field : Type{};             \
  }                                                     \
  void PuzzleUserInfo::Set##Name(Type value) {          \
    if (auto* record = Record()) record->field = value; \
  }

PUZZLE_USER_FIELD(int, TimeForInfiniteEnergy, timeForInfiniteEnergy)
PUZZLE_USER_FIELD(int, InfiniteEnergyLastCheckPoint, infiniteEnergyLastCheckPoint)
PUZZLE_USER_FIELD(int, LastPurchaseTime, lastPurchaseTime)
PUZZLE_USER_FIELD(int, NumberOfTimesChangedName, numberOfTimesChangedName)
PUZZLE_USER_FIELD(bool, ReceivedReplayEventInitialBonus, receivedReplayEventInitialBonus)

#undef PUZZLE_USER_FIELD

std::vector<int32_t> PuzzleUserInfo::TutorialsCompleted() const {
  // The list is returned by value, so editing the result leaves the record alone;
  // `AddCompletedTutorial` is the way to add to it.
  const auto* record = Record();
  return record ? record->tutorialsCompleted : std::vector<int32_t>{};
}

Ref<IntToIntDictionaryMessage> PuzzleUserInfo::ReplayEventIntroDialogSeenTimes() const {
  auto* record = Record();
  if (!record) return New<IntToIntDictionaryMessage>();
  // A missing map is stored in the record before it is returned. Otherwise each call would give a
  // different map and the caller's edits would be lost. This means that even a read can change the
  // record.
  if (!record->replayEventIntroDialogSeenTimes) {
    record->replayEventIntroDialogSeenTimes = New<IntToIntDictionaryMessage>();
  }
  return record->replayEventIntroDialogSeenTimes;
}

Ref<IntToIntDictionaryMessage> PuzzleUserInfo::Inventory() const {
  auto* record = Record();
  if (!record) return New<IntToIntDictionaryMessage>();
  if (!record->inventory) record->inventory = New<IntToIntDictionaryMessage>();
  return record->inventory;
}

int PuzzleUserInfo::QuantityForItem(int bonusType) const {
  const auto inventory = Inventory();
  // `Find` leaves the map as it is, so asking about an item that is not held adds no entry for it.
  const auto* count = inventory->data.Find(bonusType);
  return count ? *count : 0;
}

// An item not yet held counts from 0: adding 2 to nothing stores 2, and adding 2 to 3 stores 5.
void PuzzleUserInfo::AddItem(int bonusType, int quantity) {
  if (!Record()) return;
  const auto inventory = Inventory();
  // The count is the server's, and so may be the grant: their sum stops at an int's ends.
  inventory->data[bonusType] = SaturateToInt(SaturatingAdd(QuantityForItem(bonusType), quantity));
}

void PuzzleUserInfo::RemoveSingleItem(int bonusType) {
  if (!Record()) return;
  const auto inventory = Inventory();
  const auto* count = inventory->data.Find(bonusType);
  if (!count) return;
  // The last one takes its entry along, so this method leaves no zero counts behind: 2 becomes 1,
  // and 1 removes the key.
  if (*count <= 1) {
    inventory->data.Remove(bonusType);
  } else {
    inventory->data[bonusType] = *count - 1;
  }
}

bool PuzzleUserInfo::HasCompletedTutorial(int tutorialId) const {
  const auto* record = Record();
  return record && std::ranges::find(record->tutorialsCompleted, tutorialId) !=
                       record->tutorialsCompleted.end();
}

void PuzzleUserInfo::AddCompletedTutorial(int tutorialId) {
  if (auto* record = Record()) record->tutorialsCompleted.push_back(tutorialId);
}

// 0 stands alike for no record, no sale map and no entry for the package; unlike the update below,
// reading does not create the map.
int64_t PuzzleUserInfo::EndTimeForLimitedTimeBoostSale(int packageId) const {
  const auto* record = Record();
  if (!record || !record->boostSaleData) return 0;
  const auto* time = record->boostSaleData->data.Find(packageId);
  return time ? *time : 0;
}

// A later call for the same package replaces its time.
void PuzzleUserInfo::UpdateEndTimeTimeForLimitedTimeBoostSale(int packageId, int64_t time) {
  auto* record = Record();
  if (!record) return;
  if (!record->boostSaleData) record->boostSaleData = New<IntToLongDictionaryMessage>();
  record->boostSaleData->data[packageId] = time;
}

}  // namespace Tarnix::Puzzle
