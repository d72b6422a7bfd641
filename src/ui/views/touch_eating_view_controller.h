#pragma once

#include <optional>

#include "ui/presentation/presentation_action.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class ReusableView;
class ViewLoadRequest;

/// Puts up an invisible view that swallows touches, above the interface or between it and the
/// world.
class TouchEatingViewController final : public IViewDismissSubscriber {
 public:
  enum class Type { AboveUI, BelowUI };

  /// With a delay above 0 it goes by itself. With a presentation type it goes through the queue.
  explicit TouchEatingViewController(Type blockingType, float dismissAfterDelay = 0,
                                     std::optional<ViewPresentation> presentationType = {});

  static void Present(const Ref<TouchEatingViewController>& controller);
  void ShowView();
  void Dismiss();
  bool IsViewShown() const { return static_cast<bool>(_touchEatingView); }

  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewCreated(ReusableView& view);
  void RemoveAction();

  Type _blockingType;
  float _dismissAfterDelay;
  std::optional<ViewPresentation> _viewPresentationType;
  Ref<ReusableView> _touchEatingView;
  Ref<ViewLoadRequest> _viewLoadRequest;
};

}  // namespace Tarnix::UI
