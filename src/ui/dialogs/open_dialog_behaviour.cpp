/*
 * Turns a button's click into a dialog over a frozen canvas. Waking subscribes OnClick, which
 * filters the click, freezes the canvas and asks for the dialog. The callback fits the made dialog
 * with its back key and snapshot removal before showing it.
 */
#include "ui/dialogs/open_dialog_behaviour.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;
using Core::ComponentExtensions::GetRequiredComponent;

REGISTER_TYPE(OpenDialogBehaviour);

void OpenDialogBehaviour::Describe(Fields<OpenDialogBehaviour>& fields) {
  fields.Optional("dialogName", &OpenDialogBehaviour::dialogName);
}

void OpenDialogBehaviour::OnWake() {
  _clicks = GetRequiredComponent<Button>(*this)->onClick.Subscribe(
      Bind(this, &OpenDialogBehaviour::OnClick));
}

// Each test comes before the freeze, so a refused click leaves the canvas alone. While a load
// runs, the frame's single opening isn't even asked for.
void OpenDialogBehaviour::OnClick() {
  if (dialogName.empty()) return;
  // The frozen scene takes no more taps, but a second finger of the same frame has reached the
  // button already.
  if ((_opening && _opening->IsLoading()) || !_opens.First()) return;
  Snapshotter::FreezeMainCanvas();
  const auto show = [](Dialog& dialog) {
    AddComponentIfMissing<AndroidBackDefaultHideBehavior>(dialog);
    AddComponentIfMissing<SnapshotRemovalBehavior>(dialog);
    dialog.Show();
  };
  // Kept for the next click's test; a request that has finished loading blocks nothing.
  _opening = ViewManagerExtensions::Create<Dialog>(ViewManagerRegistry::MainViewManager(),
                                                   dialogName, show);
}

}  // namespace Tarnix::UI
