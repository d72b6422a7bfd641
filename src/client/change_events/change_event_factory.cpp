/*
 * Looks up an event's exact run-time class in one shared map of wrap functions, which
 * registrations fill and wrapping reads.
 */
#include "client/change_events/change_event_factory.h"

namespace Tarnix::Core {

std::map<std::type_index, ChangeEventFactory::Wrap>& ChangeEventFactory::ChangeEventWrapperMap() {
  if (!_changeEventWrapperMap)
    _changeEventWrapperMap = std::make_unique<std::map<std::type_index, Wrap>>();
  return *_changeEventWrapperMap;
}

bool ChangeEventFactory::RegisterChangeEventWrapper(const std::type_info& recordType, Wrap wrap) {
  // `emplace` leaves an existing entry alone, so a second registration for the same class returns
  // false.
  return ChangeEventWrapperMap().emplace(recordType, wrap).second;
}

Ref<IChangeEvent> ChangeEventFactory::MakeChangeEventWrapper(const Ref<IChangeEvent>& changeEvent) {
  // Through this reference `typeid` yields the object's own class, so the event must not be null.
  const IChangeEvent& record = *changeEvent;
  const auto found = ChangeEventWrapperMap().find(typeid(record));
  return found == ChangeEventWrapperMap().end() ? changeEvent : found->second(changeEvent);
}

}  // namespace Tarnix::Core
