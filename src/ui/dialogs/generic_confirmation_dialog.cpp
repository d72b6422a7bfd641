/*
 * Puts up a confirmation over a canvas that can be frozen first, and turns its buttons into calls
 * on the controller. Present ends with the load request; the rest waits for the callback that
 * receives the made dialog, which configures the view and then shows it. From there the view holds
 * the controller and looks up its delegate only when a button is pressed.
 */
#include "ui/dialogs/generic_confirmation_dialog.h"

#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;
using Core::ComponentExtensions::GetRequiredComponent;

void GenericConfirmationViewController::Present(
    const Ref<GenericConfirmationViewController>& controller, bool useSnapshotter) {
  // Frozen before the load is asked for, so both ways out of the callback must lead to a snapshot
  // removal.
  if (useSnapshotter) Snapshotter::FreezeMainCanvas();

  // Captured by value: the callback may run after Present has returned and its reference parameter
  // is gone.
  const auto show = [=](Dialog& dialog) {
    const auto view = dialog.GetComponent<GenericConfirmationView>();
    if (!view) {
      // Nothing in it could answer or end it: it goes unseen, and the screen it froze comes back.
      dialog.HideAsBare("The confirmation", controller->dialogName);
      if (useSnapshotter)
        SnapshotRemovalBehavior::ProcessSnapshotRemovals(ViewManagerRegistry::MainViewManager());
      return;
    }
    // Must come before the show, as the button handlers use the controller without a null test.
    view->Configure(controller);
    AddComponentIfMissing<AndroidBackDefaultHideBehavior>(dialog);
    if (useSnapshotter) AddComponentIfMissing<SnapshotRemovalBehavior>(dialog);
    dialog.Show();
  };
  ViewManagerExtensions::Create<Dialog>(ViewManagerRegistry::MainViewManager(),
                                        controller->dialogName, Bind(controller, show));
}

REGISTER_TYPE(GenericConfirmationView);

void GenericConfirmationView::Describe(Fields<GenericConfirmationView>& fields) {
  fields.Method("ConfirmPositive", &GenericConfirmationView::ConfirmPositive);
  fields.Method("ConfirmNegative", &GenericConfirmationView::ConfirmNegative);
}

void GenericConfirmationView::Answer(const Delegate<void()>& reaction) {
  reaction();
  GetRequiredComponent<Dialog>(*this)->Hide();
}

}  // namespace Tarnix::UI
