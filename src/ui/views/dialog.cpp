#include "ui/views/dialog.h"

#include "ui/layout/safe_area_adjuster.h"
#include "ui/views/dialog_underlay.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(Dialog);
REGISTER_TYPE(ReusableDialog);

IDialogSafeAreaManagementType DialogBase::ReconcileSafeArea(IDialogSafeAreaManagementType type) {
  if (GetComponent<SafeAreaAdjuster>()) return IDialogSafeAreaManagementType::SelfManaged;
  if (type == IDialogSafeAreaManagementType::SelfManaged) Owner().AddComponent<SafeAreaAdjuster>();
  return type;
}

void DialogBase::Show() {
  ShowHideHelper()->DoShowView();
  if (Owner().IsActiveInHierarchy()) StartRoutine(UpdateUnderlayNextFrame());
}

Routine DialogBase::UpdateUnderlayNextFrame() {
  co_await NextFrame();
  UpdateUnderlay();
}

void DialogBase::UpdateUnderlay() {
  if (!ShouldSnapshotUI()) return DialogUnderlay::UpdateUnderlay(ParentViewManager(), false);
  // One shown before the server began to freeze the interface still follows the dialogs, and goes
  // with the last of them, but none is made.
  const Ref<ViewManager> manager = ParentViewManager();
  if (const auto underlay = manager ? manager->GetComponentInChildren<DialogUnderlay>() : nullptr) {
    underlay->UpdateUnderlay(manager);
  }
}

void ReusableDialog::Release(SceneObject& view) {
  view.SetActive(false);
  ParentViewManager()->UnmanageView(&view);
  StoreForReuse(view);
}

}  // namespace Tarnix::UI
