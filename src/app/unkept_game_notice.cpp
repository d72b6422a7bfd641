#include "app/unkept_game_notice.h"

#include "client/change_events/change_event_controller.h"
#include "engine/authoring/fields.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Core {

void UnkeptGameNotice::Describe(Fields<UnkeptGameNotice>&) {}
REGISTER_TYPE(UnkeptGameNotice);

void UnkeptGameNotice::OnStart() {
  _subscriptions += ChangeEventController::OnCouldNotKeepChangeEvents().Subscribe(
      Bind(this, &UnkeptGameNotice::Tell));
}

void UnkeptGameNotice::Tell() {
  // Behind whatever shows, so that a round or a question is not cut short by it.
  UI::MessageViewController::Present({.header = kHeader, .message = kMessage},
                                     UI::ViewPresentation::Background);
}

}  // namespace Tarnix::Core
