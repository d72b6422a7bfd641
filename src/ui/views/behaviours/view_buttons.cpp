/*
 * Connects button clicks to hiding the view that encloses the button. Waking resolves the view and
 * the button and subscribes to the click; each click then hides the view, at most once a frame.
 */
#include "ui/views/behaviours/view_buttons.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "ui/views/dialog.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::GetRequiredComponent;

REGISTER_TYPE(CloseDialogBehaviour);
REGISTER_TYPE(ClosePopupBehaviour);

void CloseDialogBehaviour::Describe(Fields<CloseDialogBehaviour>& fields) {
  fields.Optional("dialog", &CloseDialogBehaviour::_dialog);
  fields.Optional("button", &CloseDialogBehaviour::_button);
}

void CloseDialogBehaviour::OnWake() {
  // A dialog set through the fields wins over the search among the parents.
  if (!_dialog) _dialog = GetComponentInParent<Dialog>();
  if (!_button) _button = GetRequiredComponent<Button>(*this);
  _clicks = _button->onClick.Subscribe(Bind(this, &CloseDialogBehaviour::OnClick));
}

void CloseDialogBehaviour::OnClick() {
  // The dialog is tested first, so a click without one does not use up the frame's single close.
  if (_dialog && _closes.First()) _dialog->Hide();
}

void ClosePopupBehaviour::OnWake() {
  _popUp = GetComponentInParent<Popup>();
  _clicks = GetRequiredComponent<Button>(*this)->onClick.Subscribe(
      Bind(this, &ClosePopupBehaviour::OnClick));
}

void ClosePopupBehaviour::OnClick() {
  if (_popUp && _closes.First()) _popUp->Hide();
}

}  // namespace Tarnix::UI
