/*
 * Keeps events in a vector whose versions normally run on by one from the base, and turns a kept
 * message list back into events. Numbering rests on the last event, or on the base when the queue
 * is empty, so whatever removes events must also move the base. Events enter through `CheckEvent`,
 * which is why the rest reads their headers unchecked.
 */
#include "client/change_events/change_event_queue.h"

#include "base/format.h"
#include "base/log.h"
#include "base/stack_trace.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/type_model.h"

namespace Tarnix::Core {
namespace {

// Only for events already in a queue: it doesn't check for a missing header, as `KeptVersionOf`
// does.
uint32_t VersionOf(const Ref<IChangeEvent>& changeEvent) {
  return changeEvent->GetChangeEventMessage()->version;
}

}  // namespace

// The base must be copied first, as the numbering starts from it. A source with base 5 holding v5
// and v7 comes out as v5 and v6, in both queues, since they share the events.
ChangeEventQueue::ChangeEventQueue(const ChangeEventQueue& otherQueue) : _base(otherQueue._base) {
  AddEventsFromQueue(otherQueue);
}

uint32_t ChangeEventQueue::NextChangeEventVersion() const {
  return IsEmpty() ? _base : VersionOf(_queue.back()) + 1;
}

uint32_t ChangeEventQueue::LastChangeEventVersion() const {
  if (!IsEmpty()) return VersionOf(_queue.back());
  // The version is unsigned: without the test, a base of 0 would wrap round to the highest
  // version.
  return _base == 0 ? 0 : _base - 1;
}

bool ChangeEventQueue::CheckEvent(const Ref<IChangeEvent>& changeEvent) {
  if (changeEvent && changeEvent->GetChangeEventMessage()) return true;
  QzLog::ChangeEventControllerQzLogTracker::SendChangeEventControllerQzLogTrackData(
      StackTrace(), changeEvent ? changeEvent->GetSerializationKey() : "");
  return false;
}

void ChangeEventQueue::AddChangeEvent(const Ref<IChangeEvent>& changeEvent) {
  if (!CheckEvent(changeEvent)) return;
  changeEvent->GetChangeEventMessage()->version = NextChangeEventVersion();
  _queue.push_back(changeEvent);
}

void ChangeEventQueue::AddChangeEventWithoutVersionChange(const Ref<IChangeEvent>& changeEvent) {
  if (CheckEvent(changeEvent)) _queue.push_back(changeEvent);
}

void ChangeEventQueue::AddEventsFromQueue(const ChangeEventQueue& otherQueue) {
  for (const Ref<IChangeEvent>& changeEvent : otherQueue) AddChangeEvent(changeEvent);
}

// Erases only the leading run of older events, so it relies on ascending versions. From v5-v7, a
// given version of 7 leaves v7 with base 7; 9 leaves nothing, with base 9; 3 removes nothing and
// the base is 5.
void ChangeEventQueue::DiscardChangeEventsBeforeVersion(uint32_t givenVersion) {
  const auto isKept = [&](const Ref<IChangeEvent>& each) {
    return VersionOf(each) >= givenVersion;
  };
  _queue.erase(_queue.begin(), std::ranges::find_if(_queue, isKept));
  _base = IsEmpty() ? givenVersion : VersionOf(_queue.front());
}

ChangeEventQueue ChangeEventQueue::TakeFirst(size_t count) {
  ChangeEventQueue taken(_base);
  // A count beyond the size takes everything; without this limit the loop and the erase would run
  // past the end.
  count = std::min(count, _queue.size());
  for (size_t i = 0; i < count; ++i) taken.AddChangeEventWithoutVersionChange(_queue[i]);
  _queue.erase(_queue.begin(), _queue.begin() + static_cast<ptrdiff_t>(count));
  // Taking two of v5-v8 leaves v7-v8 with base 7. When nothing is taken, this is the old base
  // again.
  _base = taken.NextChangeEventVersion();
  return taken;
}

std::vector<Ref<SelfDescribingProtobufMessage>> ChangeEventQueue::GetSelfDescribedMessageList()
    const {
  return New<ChangeEventMessageList>(_queue)->changeEvents;
}

std::string ChangeEventQueue::VersionDescription() const {
  if (IsEmpty()) return Format("(empty) v{0}", _base);
  return Format("v{0}-v{1}", VersionOf(_queue.front()), VersionOf(_queue.back()));
}

std::string ChangeEventQueue::ToString() const {
  std::string names;
  for (const Ref<IChangeEvent>& changeEvent : _queue)
    names += changeEvent->GetSerializationKey() + ",";
  return Format("[ChangeEventQueue: VersionDescription= {0}, ChangeEvents = {1}]",
                VersionDescription(), names);
}

uint32_t ChangeEventQueue::KeptVersionOf(const Ref<IChangeEvent>& changeEvent) {
  const auto header = changeEvent->GetChangeEventMessage();
  return header ? header->version : 0;
}

std::string ChangeEventQueue::VersionsOf(const std::vector<Ref<IChangeEvent>>& events) {
  if (events.empty()) return "none";
  return Format("v{0}-v{1}", KeptVersionOf(events.front()), KeptVersionOf(events.back()));
}

std::vector<Ref<IChangeEvent>> ChangeEventMessageListExtensions::GetChangeEventList(
    const ChangeEventMessageList& list, size_t* skipped) {
  std::vector<Ref<IChangeEvent>> events;
  size_t left = 0;
  for (const Ref<SelfDescribingProtobufMessage>& entry : list.changeEvents) {
    // An entry without a type name isn't decoded; its null message makes it count as skipped
    // below.
    const Ref<ProtobufMessage> message =
        entry->messageType.empty() ? nullptr : GetContainedMessage(entry);
    if (auto changeEvent = As<IChangeEvent>(message)) {
      events.push_back(std::move(changeEvent));
      continue;
    }
    // What a newer game wrote, or a name that a flipped bit changed: either way the event is lost
    // to this game, and whoever reads the list must hear of it. One that didn't decode is logged
    // where it was read.
    ++left;
    // Looked up only to choose the warning; a listed type whose message is null gets none here.
    const MessageType* type = ProtobufMessage::Model().Find(entry->messageType);
    if (entry->messageType.empty()) {
      Log::Warning("Dropped a kept change event that names no type");
    } else if (message) {
      Log::Warning("Dropped a kept {0}, which is no change event", entry->messageType);
    } else if (type == nullptr || !type->listed) {
      Log::Warning("Dropped a kept change event of the unknown type \"{0}\"", entry->messageType);
    }
  }
  // Overwrites the caller's count rather than adding to it: five entries with two unusable give
  // three events and 2.
  if (skipped) *skipped = left;
  return events;
}

}  // namespace Tarnix::Core
