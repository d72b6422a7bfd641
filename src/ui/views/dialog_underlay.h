#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class IDialog;
class ViewManager;

/// The dimming view that lies directly under the topmost dialog, when the interface isn't frozen
/// into the snapshot.
class DialogUnderlay final : public Behaviour {
 public:
  static constexpr const char* kUnderlayName = "dialog_underlay";

  static void Describe(Fields<DialogUnderlay>& fields);

  /// Updates the manager's underlay, which is made on first use. The flag has no effect.
  static void UpdateUnderlay(const Ref<ViewManager>& parentViewManager, bool isRemovingDialog);
  void UpdateUnderlay(const Ref<ViewManager>& parentViewManager);
  /// Empty hides the underlay.
  void UpdateInHierarchy(const Ref<IDialog>& newTopDialog);

  void OnWake() override;

 private:
  /// Its own, found or added at first need.
  Ref<Canvas> _canvas;
  bool _shouldUnderlayBottomDialog = false;
  bool _shouldAdjustCanvasLayer = false;
  /// How many dialogs must be up for it to show: set as it wakes, from the template's choice.
  int _dialogUnderlayCount = 2;
};

}  // namespace Tarnix::UI
