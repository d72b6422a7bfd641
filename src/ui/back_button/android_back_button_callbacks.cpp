/*
 * Two reactions to a back press: hiding looks up the view's helper through the parent component,
 * so the parent must be set before it runs, while deselecting uses no parent.
 */
#include "ui/back_button/android_back_button_callbacks.h"

#include "core/scene/game_object_extensions.h"
#include "input/touch/selection_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

REGISTER_TYPE(AndroidBackButtonCallbackNoOp);
REGISTER_TYPE(AndroidBackButtonCallbackHide);
REGISTER_TYPE(AndroidBackButtonCallbackDeselect);

void AndroidBackButtonCallbackHide::Invoke() {
  Core::ComponentExtensions::GetRequiredComponent<ViewShowHideHelper>(Parent())->DoHideView();
}

void AndroidBackButtonCallbackDeselect::Invoke() {
  Core::SelectionManager::Instance()->Deselect();
}

}  // namespace Tarnix::UI
