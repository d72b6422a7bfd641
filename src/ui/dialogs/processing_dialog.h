#pragma once

#include <optional>
#include <string>

#include "ui/presentation/presentation_action.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class Dialog;

/// The spinner that blocks the game while a request or a purchase is under way. There is one at a
/// time: presenting another meanwhile is ignored.
class ProcessingViewController final : public IViewDismissSubscriber,
                                       public IViewShowBeginSubscriber {
 public:
  /// With `autoDismissTime` it goes by itself that many seconds after it begins to show.
  explicit ProcessingViewController(std::string dialogName = "processing_view_dialog",
                                    std::optional<float> autoDismissTime = {})
      : _dialogName(std::move(dialogName)), _autoDismissTime(autoDismissTime) {}

  static void Present(const Ref<ProcessingViewController>& controller, ViewPresentation type);
  /// Ends the current one, whether it is showing, loading or queued.
  static void Dismiss();

  void ShowView();

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewCreated(Dialog& dialog);
  void Finish();

  std::string _dialogName;
  std::optional<float> _autoDismissTime;
  Ref<Dialog> _dialog;
  bool _doNotShow = false;
};

}  // namespace Tarnix::UI
