#include "ui/views/dialog.h"

#include "ui/layout/safe_area_adjuster.h"
#include "ui/views/dialog_underlay.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(Dialog);
REGISTER_TYPE(ReusableDialog);

void DialogBase::Describe(Fields<DialogBase>& fields) {
  fields.Inherit<SnapshottedViewOwner>();
  fields.Optional("safeAreaManagementType", &DialogBase::_safeAreaManagementType);
  fields.Method("Hide", &DialogBase::Hide);
}

void DialogBase::OnWake() {
  SnapshottedViewOwner::OnWake();
  if (GetComponent<SafeAreaAdjuster>()) {
    _safeAreaManagementType = IDialogSafeAreaManagementType::SelfManaged;
  } else if (_safeAreaManagementType == IDialogSafeAreaManagementType::SelfManaged) {
    Owner().AddComponent<SafeAreaAdjuster>();
  }
}

IDialogSafeAreaManagementType DialogBase::SafeAreaManagementType() const {
  return _safeAreaManagementType;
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
