/*
 * Keeps the chests that a player opens by progressing through levels during an event. Two
 * dictionaries, rebuilt from served lists, give an event's definition and the player's progress
 * under the same event id, and the manager needs both to answer for a level. A level's distance
 * from the progress's initial level picks its chest, and the progress's count of reward points
 * reached tells which chests are open. Rewards, change messages and dialogs go through the host's
 * delegate, which also decides which events are of this kind.
 */
#include "dormant/puzzle/events/level_progression/level_progression_event.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "base/static.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent {
namespace {

/// The chest of a level: its place among the reward positions, or -1.
int ChestIndex(const ILevelProgressionEvent& definition,
               const LevelProgressionEventProgress& progress, int levelId) {
  const auto positions = definition.RewardPositions();
  // Wide: a served initial level far from the level must not wrap round to a reward position.
  const int64_t offset = int64_t{levelId} - progress.InitialLevel();
  // With an initial level of 100 and positions 4 and 9, level 109 has offset 9 and gives chest 1,
  // while level 105 matches nothing and gives -1. If a position is listed twice, its first place
  // counts.
  const auto found =
      std::ranges::find_if(positions, [offset](int position) { return position == offset; });
  return found == positions.end() ? -1 : static_cast<int>(found - positions.begin());
}

}  // namespace

Ref<ILevelProgressionEvent> LevelProgressionEvent::MakeWithMessage(
    Ref<LevelProgressionEventMessage> message) {
  // A null message gives the shared null event, not a null reference. An id that the dictionary
  // lacks still gives a null reference from `GetEventByEventId`, which callers have to check.
  if (!message) return NullLevelProgressionEvent::Instance();
  return New<LevelProgressionEvent>(std::move(message));
}

Ref<ILevelProgressionEvent> NullLevelProgressionEvent::Instance() {
  static Static<Ref<ILevelProgressionEvent>> instance;
  // Built on the first call and shared by the later ones.
  if (!*instance) *instance = New<NullLevelProgressionEvent>();
  return *instance;
}

REGISTER_TYPE(LevelProgressionEventDictionary);
REGISTER_TYPE(LevelProgressionEventProgressDictionary);

Ref<ILevelProgressionEvent> LevelProgressionEventDictionary::GetEventByEventId(int eventId) const {
  const auto* found = _events.Find(eventId);
  return found ? *found : nullptr;
}

void LevelProgressionEventDictionary::HandleDataUpdated(
    const Ref<LevelProgressionEventListMessage>& data) {
  // Cleared before the null check, so an update without data empties the lookup. If two messages
  // carry the same id, the later one replaces the earlier.
  _events.Clear();
  if (!data) return;
  for (const auto& message : data->values) {
    if (message) _events[message->eventId] = LevelProgressionEvent::MakeWithMessage(message);
  }
}

Ref<LevelProgressionEventProgress> LevelProgressionEventProgressDictionary::GetProgressByEventId(
    int eventId) const {
  const auto* found = _progress.Find(eventId);
  return found ? *found : nullptr;
}

void LevelProgressionEventProgressDictionary::HandleDataUpdated(
    const Ref<LevelProgressionEventProgressListMessage>& data) {
  _progress.Clear();
  if (!data) return;
  for (const auto& message : data->values) {
    // Keyed by the promotion's event id, which the manager looks up with the same number as the
    // definition's `eventId`.
    if (message) _progress[message->promotionEventId] = New<LevelProgressionEventProgress>(message);
  }
}

Core::QzEvent<int>& LevelProgressionEventManager::OnLevelProgressionEventStateChanged() {
  return *_onLevelProgressionEventStateChanged;
}

// Installing the delegate that is already in place does not dispose it.
void LevelProgressionEventManager::Configure(Ref<ILevelProgressionEventDelegate> eventDelegate) {
  // The old delegate's teardown is the host's: if it throws, the new one is installed all the same.
  if (_delegate && _delegate != eventDelegate)
    Log::Guard("disposing the level-progression delegate", [&] { _delegate->Dispose(); });
  _delegate = std::move(eventDelegate);
}

void LevelProgressionEventManager::Dispose() {
  // Let go of before its teardown, which may throw: a delegate disposed of hears nothing more.
  if (const auto eventDelegate = std::exchange(_delegate, nullptr)) eventDelegate->Dispose();
}

// The manager passes itself as the filter, so its own `IsValid` tells which events count.
Ref<ILimitedTimeEvent> LevelProgressionEventManager::ActiveEvent() {
  return LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
      Instance());
}

bool LevelProgressionEventManager::IsLevelProgressionEventActive() {
  const auto active = ActiveEvent();
  // Validity is tested first, as there may be no active event whose expiry could be read.
  return ILimitedTimeEventExtensions::IsValid(active) && !active->IsExpiredEvent();
}

bool LevelProgressionEventManager::IsLockedChestLevel(int levelId, int eventId) {
  // An id below 1 stands for the active event, and without one no level has a locked chest.
  if (eventId < 1) {
    if (!IsLevelProgressionEventActive()) return false;
    eventId = ActiveEvent()->EventId();
  }
  const auto definition = LevelProgressionEventDictionary::Instance()->GetEventByEventId(eventId);
  const auto progress =
      LevelProgressionEventProgressDictionary::Instance()->GetProgressByEventId(eventId);
  if (!definition || !progress) return false;
  const int chest = ChestIndex(*definition, *progress, levelId);
  // The count covers chests from the first one on: with 2 reached, chests 0 and 1 are open, and
  // chest 2 is locked. A level without a chest gives false.
  return chest >= 0 && chest >= progress->RewardPointReached();
}

void LevelProgressionEventManager::CollectChest(int levelId, int eventId) {
  // A positive id names the event to collect from; otherwise the active one is used.
  const auto currentEvent = eventId > 0
                                ? LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId)
                                : ActiveEvent();
  if (!ILimitedTimeEventExtensions::IsValid(currentEvent)) return;
  const auto progress = LevelProgressionEventProgressDictionary::Instance()->GetProgressByEventId(
      currentEvent->EventId());
  const auto definition =
      LevelProgressionEventDictionary::Instance()->GetEventByEventId(currentEvent->EventId());
  if (!progress || !definition) return;
  const int chest = ChestIndex(*definition, *progress, levelId);
  // Compares counts, not indexes: with 2 reached, chest 1 gives 2 <= 2 and returns, so a chest
  // already counted is not paid again.
  if (chest < 0 || chest + 1 <= progress->RewardPointReached()) return;
  // Raised before the delegate is called, because `ApplyRewards` and the later calls are handed
  // this progress, and a repeated collection of the same chest made from within them stops at the
  // check above. Collecting chest 2 sets the count to 3, and chests 0 and 1 then count as open
  // too.
  progress->SetRewardPointReached(chest + 1);
  if (!_delegate) return;
  _delegate->ApplyRewards(currentEvent, progress);
  _delegate->SendChangeEvent(currentEvent, progress, levelId);
  // The dialog gets the count reached, which starts at 1, and not the chest's index: chest 1 is
  // passed as 2.
  _delegate->ShowRewardDialog(currentEvent, progress->RewardPointReached());
}

std::optional<std::string> LevelProgressionEventManager::GetChestImageName(
    const Ref<ILimitedTimeEvent>& currentEvent, int levelId) {
  if (!ILimitedTimeEventExtensions::IsValid(currentEvent)) return std::nullopt;
  const auto definition =
      LevelProgressionEventDictionary::Instance()->GetEventByEventId(currentEvent->EventId());
  const auto progress = LevelProgressionEventProgressDictionary::Instance()->GetProgressByEventId(
      currentEvent->EventId());
  if (!definition || !progress) return std::nullopt;
  const int chest = ChestIndex(*definition, *progress, levelId);
  if (chest < 0) return std::nullopt;
  const auto strings = Core::AppStrings::Instance();
  if (!strings->ContainsKey(kChestIconFormatString)) return std::nullopt;
  // Image numbers run from 1 to `kMaxChestImages` and then start over, so chest 0 and chest
  // `kMaxChestImages` both use image 1.
  std::string name = strings->StringForKey(kChestIconFormatString, chest % kMaxChestImages + 1);
  if (name.empty()) return std::nullopt;
  return name;
}

bool LevelProgressionEventManager::OpenedFinalChest(int eventId) {
  const auto definition = LevelProgressionEventDictionary::Instance()->GetEventByEventId(eventId);
  const auto progress =
      LevelProgressionEventProgressDictionary::Instance()->GetProgressByEventId(eventId);
  if (!definition || !progress) return false;
  // The final chest is open once the count equals the number of positions: 3 positions need 3. A
  // definition without positions gives true at once.
  return progress->RewardPointReached() >= static_cast<int>(definition->RewardPositions().size());
}

Rewards::RewardList LevelProgressionEventManager::CreateItemRewardList(
    const Ref<ItemQuantityListMessage>& items, bool applyItemRewards) {
  // Without a delegate the list is empty, so callers need no check of their own.
  return _delegate ? _delegate->CreateItemRewardList(items, applyItemRewards)
                   : Rewards::RewardList{};
}

void LevelProgressionEventManager::EventStateChanged(int eventId) {
  // `CollectChest` does not raise this event itself; it calls the delegate's `SendChangeEvent`.
  OnLevelProgressionEventStateChanged().Invoke(eventId);
}

bool LevelProgressionEventManager::IsValid(const ILimitedTimeEvent& limitedTimeEvent) const {
  // Until a delegate is installed, and again after `Dispose`, no event passes the filter.
  return _delegate && _delegate->IsLevelProgressionEvent(limitedTimeEvent);
}

}  // namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent
