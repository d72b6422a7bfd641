/*
 * Gives read access to one world event message and decides whether the event runs for this player.
 * WorldEventModel builds a wrapper around its current message on the first request and drops it on
 * each data update, so the next request reads the new message. The wrapper builds its two reward
 * lists on first use and keeps them for its own lifetime. The factory shares two lazily filled
 * slots, the installed model and the default one.
 */
#include "features/events/world_event/world_event_model.h"

#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "protocol/messages/live_ops/events/world_event.gen.h"

namespace Tarnix::WorldEvent {
namespace {

// Keeps order and count, so a reward's index is also its message's index.
std::vector<Ref<WorldEventItemReward>> Wrap(
    const std::vector<Ref<WorldEventItemRewardMessage>>& messages) {
  std::vector<Ref<WorldEventItemReward>> rewards;
  rewards.reserve(messages.size());
  for (const auto& message : messages) rewards.push_back(New<WorldEventItemReward>(message));
  return rewards;
}

}  // namespace

// A null message is replaced by a default one here, which is why the getters can read through the
// pointer without a check.
BaseWorldEvent::BaseWorldEvent(Ref<WorldEventMessage> worldEventMessage)
    : _worldEventMessage(worldEventMessage ? std::move(worldEventMessage)
                                           : New<WorldEventMessage>()) {}

int BaseWorldEvent::Id() const {
  return _worldEventMessage->id;
}
int BaseWorldEvent::ItemId() const {
  return _worldEventMessage->itemId;
}
int BaseWorldEvent::TaskType() const {
  return _worldEventMessage->taskType;
}
int BaseWorldEvent::MinLevel() const {
  return _worldEventMessage->minLevel;
}
int64_t BaseWorldEvent::StartTime() const {
  return _worldEventMessage->startTime;
}
int64_t BaseWorldEvent::EndAccumulationTime() const {
  return _worldEventMessage->endAccumulationTime;
}
const std::vector<int32_t>& BaseWorldEvent::UserThresholds() const {
  return _worldEventMessage->userThresholds;
}
const std::vector<Ref<WorldEventItemReward>>& BaseWorldEvent::UserRewards() {
  // The optional tells "not built" from "built and empty", so an event without rewards isn't
  // wrapped again on each call. The returned reference lives no longer than this wrapper.
  if (!_cachedUserRewards) _cachedUserRewards = Wrap(_worldEventMessage->userRewards);
  return *_cachedUserRewards;
}
const std::vector<int32_t>& BaseWorldEvent::InstantCompleteFavorSchedule() const {
  return _worldEventMessage->instantCompleteFavorSchedule;
}
std::string BaseWorldEvent::Name() const {
  return _worldEventMessage->eventName;
}
std::string BaseWorldEvent::DescriptionText() const {
  return _worldEventMessage->worldEventDescriptionText;
}
std::string BaseWorldEvent::HeaderImageName() const {
  return _worldEventMessage->headerImageName;
}
std::string BaseWorldEvent::BackgroundImageName() const {
  return _worldEventMessage->backgroundImageName;
}
int BaseWorldEvent::EntryCount() const {
  return _worldEventMessage->entryCount;
}
int64_t BaseWorldEvent::EndRewardTime() const {
  return _worldEventMessage->endRewardTime;
}
const std::vector<int32_t>& BaseWorldEvent::CommunityThresholds() const {
  return _worldEventMessage->communityThresholds;
}
const std::vector<Ref<WorldEventItemReward>>& BaseWorldEvent::CommunityRewards() {
  if (!_cachedCommunityRewards)
    _cachedCommunityRewards = Wrap(_worldEventMessage->communityRewards);
  return *_cachedCommunityRewards;
}

bool BaseWorldEvent::IsActive() const {
  const int64_t now = Core::TimeUtils::Now();
  // Both time limits are exclusive and the level is inclusive: with a window of 100 to 200, 101
  // and 199 are inside but 100 and 200 are not.
  return StartTime() < now && now < EndAccumulationTime() &&
         Core::UserInfo::Instance()->Level() >= MinLevel();
}

Ref<BaseWorldEvent> WorldEventModel::GetBaseWorldEvent() {
  // Without data nothing is cached, so a later call tries again.
  if (!_cachedBaseWorldEvent && Data()) _cachedBaseWorldEvent = New<BaseWorldEvent>(Data());
  return _cachedBaseWorldEvent;
}

void WorldEventModel::HandleDataUpdated(const Ref<WorldEventMessage>&) {
  // Drops only the model's own reference: a wrapper handed out earlier still reads the message it
  // was made with.
  _cachedBaseWorldEvent = nullptr;
}

Ref<IWorldEventModel> WorldEventFactory::GetDefaultWorldEvent() {
  if (!*_defaultWorldEvent) *_defaultWorldEvent = New<WorldEventModel>();
  return *_defaultWorldEvent;
}

Ref<IWorldEventModel> WorldEventFactory::GetWorldEvent() {
  if (!*_worldEvent) *_worldEvent = GetDefaultWorldEvent();
  return *_worldEvent;
}

// Setting null empties the slot, and the next GetWorldEvent fills it with the default model again.
void WorldEventFactory::SetWorldEvent(Ref<IWorldEventModel> model) {
  *_worldEvent = std::move(model);
}

}  // namespace Tarnix::WorldEvent
