#pragma once

#include <optional>

#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

/// Puts up an invisible view that swallows touches, above the interface or between it and the
/// world.
class TouchEatingViewController final : public DialogPresenter<ReusableView>,
                                        public IViewShowBeginSubscriber {
 public:
  enum class Type { AboveUI, BelowUI };

  /// With a delay above 0 it goes by itself. With a presentation type it goes through the queue.
  explicit TouchEatingViewController(Type blockingType, float dismissAfterDelay = 0,
                                     std::optional<ViewPresentation> presentationType = {});

  static void Present(const Ref<TouchEatingViewController>& controller);
  /// Closes it, or keeps it from coming: it would block the game with nobody to end it.
  void Dismiss() { Close(); }
  bool IsViewShown() const { return Showing(); }

  /// Once it shows, it goes above or below the rest.
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(ReusableView& view) override;
  // Nobody handles the key while it is up: a back press goes on to what lies beneath.
  void BindBackButton(ViewOwner&) override {}

  // The shown view is the presenter's.
  Type _blockingType;
  float _dismissAfterDelay;

  std::optional<ViewPresentation> _viewPresentationType;
};

}  // namespace Tarnix::UI
