/*
 * Guards the encoding of a change event's header and wraps whole events for sending as a list.
 */
#include "protocol/messages/core/change_event.gen.h"

namespace Tarnix {

Bytes ChangeEventMessage::Serialize() const {
  // Zero means not yet numbered, so the version has to be set before this call.
  if (version == 0) throw EncodeError("Field 'ChangeEventMessage.version' is missing.");
  return ProtobufMessage::Serialize();
}

ChangeEventMessageList::ChangeEventMessageList(const std::vector<Ref<IChangeEvent>>& events)
    : ChangeEventMessageList() {
  changeEvents.reserve(events.size());
  for (const Ref<IChangeEvent>& event : events) {
    // The wrapper encodes the event at once, so an event that throws while encoding abandons the
    // whole list.
    changeEvents.push_back(New<SelfDescribingProtobufMessage>(*event));
  }
}

}  // namespace Tarnix
