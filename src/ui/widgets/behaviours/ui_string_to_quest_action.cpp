/*
 * Passes an authored action string to one hook that all instances share.
 */
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"

#include "base/static.h"

namespace Tarnix::UI {

void UIStringToQuestAction::Describe(Fields<UIStringToQuestAction>& fields) {
  fields.Optional("action", &UIStringToQuestAction::_stringAction);
  fields.Method("OnTrigger", &UIStringToQuestAction::OnTrigger);
}
REGISTER_TYPE(UIStringToQuestAction);

Delegate<void(const std::string&)>& UIStringToQuestAction::PerformActionHook() {
  static Static<Delegate<void(const std::string&)>> hook;
  return *hook;
}

void UIStringToQuestAction::OnTrigger() {
  // The empty string is tested first, so it doesn't use up the frame's one trigger.
  if (!_stringAction.empty() && _triggers.First()) PerformActionHook()(_stringAction);
}

}  // namespace Tarnix::UI
