#pragma once

#include "ui/widgets/flying/flying_object_view.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// Flies copies of an icon from one point to another, such as rewards to their counter.
///
///     const auto config = New<FlyingObjectConfig>();
///     config->prefabName = "flying_icon";
///     ...
///     FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
///
/// A flight that cannot be shown still reports its landings and its completion.
class FlyingObjectViewController final : public IFlyingObjectViewDelegate {
 public:
  explicit FlyingObjectViewController(Ref<Rewards::FlyingObject::IFlyingObjectConfig> config)
      : _config(std::move(config)) {}

  static void Present(const Ref<FlyingObjectViewController>& controller) { controller->ShowView(); }

  void ShowView();
  /// Hides the last copy. The others fly on, but nothing more is reported.
  void Dismiss();

  void OnPlayBegan(SceneObject& view) override;
  void OnAnimationComplete(int index) override;

 private:
  void OnViewCreated(ReusableView& shown, int index);

  Ref<Rewards::FlyingObject::IFlyingObjectConfig> _config;
  Ref<IFlyingObjectView> _view;  // the copy that was configured last
  int _viewIndex = 0;
  bool _viewHasLanded = false;  // it may be another flight's by now
  Ref<ViewLoadRequest> _loadRequest;
  bool _isDismissed = false;
};

}  // namespace Tarnix::UI
