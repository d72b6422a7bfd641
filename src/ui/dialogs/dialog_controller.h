#pragma once

#include <string>

#include "ui/presentation/presentation_action.h"
#include "ui/views/dialog.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// The usual life of a dialog's controller: wait in the presentation queue, freeze the scene,
/// create the dialog, show it, and leave the queue when it is dismissed. A subclass names its
/// template and fills the view in. Nobody needs to hold it, and it can be presented again.
///
///     HelpViewController::Present(New<HelpViewController>(), ViewPresentation::Immediate);
class DialogController : public IViewDismissSubscriber {
 public:
  /// Ignored while its dialog is loading.
  static void Present(const Ref<DialogController>& controller, ViewPresentation type);

  /// Shows the dialog now. For a special action, bind this as its callback; called directly, it
  /// bypasses the queue.
  void ShowView();
  /// Closes the dialog, if it is showing.
  void Hide();
  /// The same, but leaves the queue at once, and also abandons a dialog that is loading or queued.
  void Dismiss();
  bool Loading() const { return _loading; }

  void OnViewDismiss(SceneObject& view) override;

 protected:
  explicit DialogController(std::string prefabName, bool shouldSnapshot = true)
      : _prefabName(std::move(prefabName)), _shouldSnapshot(shouldSnapshot) {}

  /// The dialog exists, and is shown when this returns.
  virtual void OnViewCreated(Dialog& dialog) = 0;
  /// By default the back button hides the dialog.
  virtual void BindBackButton(Dialog& dialog);
  /// The dialog has gone, or could not be loaded.
  virtual void OnDismissed() {}

  /// Empty except between those two.
  const Ref<Dialog>& GetDialog() const { return _dialog; }
  void SetShouldSnapshot(bool shouldSnapshot) { _shouldSnapshot = shouldSnapshot; }

 private:
  void ShowDialog(Dialog& dialog);
  void OnLoadFailed();
  void LeaveQueue();

  std::string _prefabName;
  bool _shouldSnapshot;
  bool _loading = false;
  Ref<ViewLoadRequest> _viewLoadRequest;
  Ref<Dialog> _dialog;
};

}  // namespace Tarnix::UI
