#pragma once

#include "ui/views/view_owner.h"

namespace Tarnix::UI {

enum class IDialogSafeAreaManagementType {
  ManagedByViewManager,  ///< Wrapped in a container that fits the safe area.
  SelfManaged,           ///< It has a `SafeAreaAdjuster` of its own.
  Ignored,
};

class IDialog : public virtual Object {
 public:
  virtual IDialogSafeAreaManagementType SafeAreaManagementType() const = 0;
  virtual ViewState DialogViewState() = 0;
};

/// What the two kinds of dialog share, which differ only in what becomes of the view after its
/// hide: their safe-area type, their show and the underlay's updates are written once here.
/// Whatever lies behind one is dimmed, by the snapshot or by the underlay.
class DialogBase : public SnapshottedViewOwner, public IDialog, public IViewHideBeginSubscriber {
 public:
  static void Describe(Fields<DialogBase>& fields);

  void Show();
  void Hide() { ShowHideHelper()->DoHideView(); }

  IDialogSafeAreaManagementType SafeAreaManagementType() const override;
  ViewState DialogViewState() override { return ShowHideHelper()->CurrentState(); }

  void OnViewHideBegin(SceneObject& view) override { UpdateUnderlay(); }
  void OnWake() override;

 private:
  Routine UpdateUnderlayNextFrame();
  void UpdateUnderlay();

  IDialogSafeAreaManagementType _safeAreaManagementType =
      IDialogSafeAreaManagementType::ManagedByViewManager;
};

/// A dialog that is destroyed once hidden.
class Dialog final : public DialogBase {
 private:
  void Release(SceneObject& view) override { UnmanageAndDestroy(view); }
};

/// A dialog that goes to its manager's pool once hidden, with its fields and subscribers.
class ReusableDialog final : public DialogBase {
 private:
  void Release(SceneObject& view) override;
};

}  // namespace Tarnix::UI
