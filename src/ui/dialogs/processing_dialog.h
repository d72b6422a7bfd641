#pragma once

#include <optional>
#include <string>

#include "base/static.h"
#include "core/forward.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

/// The spinner that blocks the game while a request or a purchase is under way. There is one at a
/// time: presenting another meanwhile is ignored.
class ProcessingViewController final : public DialogController, public IViewShowBeginSubscriber {
 public:
  /// With `autoDismissTime` it goes by itself that many seconds after it begins to show.
  explicit ProcessingViewController(std::string dialogName = "processing_view_dialog",
                                    std::optional<float> autoDismissTime = {})
      : DialogController(std::move(dialogName)), _autoDismissTime(autoDismissTime) {}

  /// Ignored while another one is current: queued, loading or showing, and not yet taken down.
  static void Present(const Ref<ProcessingViewController>& controller, ViewPresentation type);
  /// Ends the current one: with its hide while it shows, as its view comes while it loads, and at
  /// once while it only waits in the queue.
  static void Dismiss();
  /// Ends `controller` only while it is the current one: a flow whose own spinner was ignored
  /// beside another's, or has gone, takes down no other flow's.
  static void Dismiss(const Ref<ProcessingViewController>& controller);

  void OnViewShowBegin(SceneObject& view) override;

 private:
  /// Asks whether its own is the current one.
  friend class ProcessingSpinner;

  /// Weak, so that one whose action a restart has dropped doesn't hold the place for ever.
  static inline Static<Weak<ProcessingViewController>> _instance;
  void OnViewCreated(Dialog& dialog) override;
  // The spinner keeps the key from the dialogs under it.
  void BindBackButton(ViewOwner& view) override;
  void OnDismissed() override;

  // The template's name (`dialogName`) and the dialog while it exists are the presenter's.
  std::optional<float> _autoDismissTime;
  Ref<Core::CoroutineHelper> _autoDismissHelper;
  /// Its end has been asked for: it goes as its view comes, or is hiding.
  bool _doNotShow = false;
};

/// One flow's spinner: it ends only the spinner that it presented, so that a flow that ends beside
/// another, whose spinner is the one showing, leaves that one up.
class ProcessingSpinner {
 public:
  /// Presents the spinner at once unless this flow's own is still current.
  void Show();
  /// Takes down this flow's own spinner, if it is still the current one.
  void Hide();
  /// Whether this flow's own spinner is the current one and not yet taken down.
  bool IsUp() const;

 private:
  Ref<ProcessingViewController> _own;
};

}  // namespace Tarnix::UI
