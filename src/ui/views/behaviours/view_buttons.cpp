#include "ui/views/behaviours/view_buttons.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;
using Core::ComponentExtensions::GetRequiredComponent;

REGISTER_TYPE(OpenDialogBehaviour);
REGISTER_TYPE(CloseDialogBehaviour);
REGISTER_TYPE(ClosePopupBehaviour);

void OpenDialogBehaviour::Describe(Fields<OpenDialogBehaviour>& fields) {
  fields.Optional("dialogName", &OpenDialogBehaviour::dialogName);
}

void OpenDialogBehaviour::OnWake() {
  GetRequiredComponent<Button>(*this)->onClick += Bind(this, &OpenDialogBehaviour::OnClick);
}

void OpenDialogBehaviour::OnClick() {
  if (dialogName.empty()) return;
  Snapshotter::FreezeMainCanvas();
  const auto show = [](Dialog& dialog) {
    AddComponentIfMissing<AndroidBackDefaultHideBehavior>(dialog);
    AddComponentIfMissing<SnapshotRemovalBehavior>(dialog);
    dialog.Show();
  };
  ViewManagerExtensions::Create<Dialog>(ViewManagerRegistry::MainViewManager(), dialogName, show);
}

void CloseDialogBehaviour::Describe(Fields<CloseDialogBehaviour>& fields) {
  fields.Optional("dialog", &CloseDialogBehaviour::_dialog);
  fields.Optional("button", &CloseDialogBehaviour::_button);
}

void CloseDialogBehaviour::OnWake() {
  if (!_dialog) _dialog = GetComponentInParent<Dialog>();
  if (!_button) _button = GetRequiredComponent<Button>(*this);
  _button->onClick += Bind(this, &CloseDialogBehaviour::OnClick);
}

void CloseDialogBehaviour::OnClick() {
  if (_dialog) _dialog->Hide();
}

void ClosePopupBehaviour::OnWake() {
  _popUp = GetComponentInParent<Popup>();
  GetRequiredComponent<Button>(*this)->onClick += Bind(this, &ClosePopupBehaviour::OnClick);
}

void ClosePopupBehaviour::OnClick() {
  if (_popUp) _popUp->Hide();
}

}  // namespace Tarnix::UI
