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
/// hide: their show and the underlay's updates are written once here. Whatever lies behind one is
/// dimmed, by the snapshot or by the underlay.
class DialogBase : public SnapshottedViewOwner, public IDialog, public IViewHideBeginSubscriber {
 public:
  void Show();
  void Hide() { ShowHideHelper()->DoHideView(); }

  ViewState DialogViewState() override { return ShowHideHelper()->CurrentState(); }

  void OnViewHideBegin(SceneObject& view) override { UpdateUnderlay(); }

 protected:
  /// The template's type, reconciled with the safe-area adjuster that the view may carry.
  IDialogSafeAreaManagementType ReconcileSafeArea(IDialogSafeAreaManagementType type);

 private:
  Routine UpdateUnderlayNextFrame();
  void UpdateUnderlay();
};

/// The dialogs' answers and waking over the fields that each keeps as its own, in this order:
/// `_viewShowHideHelper`, `_disableCanvasSnapshotting`, `_safeAreaManagementType` and
/// `_parentViewManager`.
template <class Self>
class DialogOf : public ViewOwnerOf<Self, DialogBase> {
 public:
  static void Describe(Fields<Self>& fields) {
    ViewOwnerOf<Self, DialogBase>::Describe(fields);
    fields.Optional("disableCanvasSnapshotting", &Self::_disableCanvasSnapshotting);
    fields.Optional("safeAreaManagementType", &Self::_safeAreaManagementType);
    fields.Method("Hide", &DialogBase::Hide);
  }

  IDialogSafeAreaManagementType SafeAreaManagementType() const override {
    return Me()._safeAreaManagementType;
  }
  bool ShouldSnapshotUI() const override {
    return SnapshottedViewOwner::SnapshotsUI(Me()._disableCanvasSnapshotting);
  }

  /// Readies the snapshot, reconciles the safe area with the template, and hears its own view.
  void OnWake() override {
    this->PrepareSnapshot();
    Self& self = static_cast<Self&>(*this);
    self._safeAreaManagementType = this->ReconcileSafeArea(self._safeAreaManagementType);
    ViewOwnerOf<Self, DialogBase>::OnWake();
  }

 private:
  const Self& Me() const { return static_cast<const Self&>(*this); }
};

/// A dialog that is destroyed once hidden.
class Dialog final : public DialogOf<Dialog> {
 private:
  friend ViewOwnerOf<Dialog, DialogBase>;
  friend DialogOf<Dialog>;

  void Release(SceneObject& view) override { UnmanageAndDestroy(view); }

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _disableCanvasSnapshotting = false;
  IDialogSafeAreaManagementType _safeAreaManagementType =
      IDialogSafeAreaManagementType::ManagedByViewManager;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

/// A dialog that goes to its manager's pool once hidden, with its fields and subscribers.
class ReusableDialog final : public DialogOf<ReusableDialog> {
 private:
  friend ViewOwnerOf<ReusableDialog, DialogBase>;
  friend DialogOf<ReusableDialog>;

  void Release(SceneObject& view) override;

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _disableCanvasSnapshotting = false;
  IDialogSafeAreaManagementType _safeAreaManagementType =
      IDialogSafeAreaManagementType::ManagedByViewManager;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

}  // namespace Tarnix::UI
