#include "client/change_events/change_event_factory.h"

#include <map>
#include <typeindex>

namespace Tarnix::Core::ChangeEventFactory {
namespace {

std::map<std::type_index, Wrap>& ChangeEventWrapperMap() {
  static std::map<std::type_index, Wrap> map;
  return map;
}

}  // namespace

bool RegisterChangeEventWrapper(const std::type_info& recordType, Wrap wrap) {
  return ChangeEventWrapperMap().emplace(recordType, wrap).second;
}

Ref<IChangeEvent> MakeChangeEventWrapper(const Ref<IChangeEvent>& changeEvent) {
  const IChangeEvent& record = *changeEvent;
  const auto found = ChangeEventWrapperMap().find(typeid(record));
  return found == ChangeEventWrapperMap().end() ? changeEvent : found->second(changeEvent);
}

}  // namespace Tarnix::Core::ChangeEventFactory
