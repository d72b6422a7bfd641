/*
 * Registers the type and names its events as optional fields, so listeners can be authored for
 * some and not others. Each name matches the member that a handler in the header invokes.
 */
#include "engine/input/event_trigger.h"

namespace Tarnix {

REGISTER_TYPE(EventTrigger);

void EventTrigger::Describe(Fields<EventTrigger>& fields) {
  fields.Optional("onEnter", &EventTrigger::onEnter);
  fields.Optional("onExit", &EventTrigger::onExit);
  fields.Optional("onDown", &EventTrigger::onDown);
  fields.Optional("onUp", &EventTrigger::onUp);
  fields.Optional("onClick", &EventTrigger::onClick);
  fields.Optional("onBeginDrag", &EventTrigger::onBeginDrag);
  fields.Optional("onDrag", &EventTrigger::onDrag);
  fields.Optional("onEndDrag", &EventTrigger::onEndDrag);
  fields.Optional("onDrop", &EventTrigger::onDrop);
}

}  // namespace Tarnix
