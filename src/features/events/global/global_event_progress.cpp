/*
 * Wraps the progress records of the model's data in objects that read and write them in place, and
 * looks these objects up by event id. HandleDataUpdated builds the lookup anew from the list it is
 * handed, and GetProgressByEventId then gives callers the same object for an id, so points added
 * by one are seen by the others. Sums of points go through SaturatingAdd, while the setters store
 * what they are given.
 */
#include "features/events/global/global_event_progress.h"

#include "base/numbers.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

// A null message is replaced by a new one, so the methods below read _eventProgressMessage without
// a check.
GlobalEventProgress::GlobalEventProgress(Ref<GlobalEventProgressMessage> eventProgressMessage)
    : _eventProgressMessage(eventProgressMessage ? std::move(eventProgressMessage)
                                                 : New<GlobalEventProgressMessage>()) {}

int GlobalEventProgress::PromotionEventId() const {
  return _eventProgressMessage->promotionEventId;
}
int GlobalEventProgress::BracketId() const {
  return _eventProgressMessage->bracketId;
}
int GlobalEventProgress::TeamId() const {
  return _eventProgressMessage->teamId;
}
int GlobalEventProgress::Rank() const {
  return _eventProgressMessage->rank;
}
int64_t GlobalEventProgress::Points() const {
  return _eventProgressMessage->points;
}
void GlobalEventProgress::SetPoints(int64_t points) {
  _eventProgressMessage->points = points;
}
int64_t GlobalEventProgress::RewardedPoints() const {
  return _eventProgressMessage->rewardedPoints;
}
void GlobalEventProgress::SetRewardedPoints(int64_t points) {
  _eventProgressMessage->rewardedPoints = points;
}
// The points are the server's: a sum of them stays at the end of the range instead of passing it.
void GlobalEventProgress::AddPoints(int amount) {
  _eventProgressMessage->points = SaturatingAdd(_eventProgressMessage->points, amount);
}
// Worked out on each call, so points added locally count at once: with communityPoints 900 and
// points 50 it gives 950, and 960 after AddPoints(10).
int64_t GlobalEventProgress::CommunityPoints() const {
  return SaturatingAdd(_eventProgressMessage->communityPoints, _eventProgressMessage->points);
}

Ref<GlobalEventProgress> GlobalEventProgressDictionary::GetProgressByEventId(int eventId) const {
  return _progressDictionary.GetOr(eventId);
}

void GlobalEventProgressDictionary::HandleDataUpdated(
    const Ref<GlobalEventProgressListMessage>& data) {
  // Cleared before the null check, so null data leaves no entries. An object fetched earlier keeps
  // its old record, and writes through it no longer reach the lookup.
  _progressDictionary = {};
  if (!data) return;
  // A repeated id keeps its first record, so that every reader writes into the same one.
  for (const auto& record : data->values) {
    // Null records are skipped too. Ids 7, 7 and 9 make two entries, as the second 7 is dropped.
    if (!record || _progressDictionary.Find(record->promotionEventId)) continue;
    _progressDictionary[record->promotionEventId] = New<GlobalEventProgress>(record);
  }
}

inline namespace GlobalEventProgressMessageExtensions {
// The copy is made field by field, so a field added to the message needs a line here too.
Ref<GlobalEventProgressMessage> Clone(const GlobalEventProgressMessage& message) {
  auto copy = New<GlobalEventProgressMessage>();
  copy->promotionEventId = message.promotionEventId;
  copy->bracketId = message.bracketId;
  copy->teamId = message.teamId;
  copy->points = message.points;
  copy->rewardedPoints = message.rewardedPoints;
  copy->communityPoints = message.communityPoints;
  copy->rank = message.rank;
  return copy;
}
}  // namespace GlobalEventProgressMessageExtensions

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
