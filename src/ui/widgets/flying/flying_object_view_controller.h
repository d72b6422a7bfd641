#pragma once

#include <vector>

#include "ui/widgets/flying/flying_object_view.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// Flies copies of an icon from one point to another, such as rewards to their counter.
///
///     const auto config = New<FlyingObjectConfig>();
///     config->SetPrefabName("flying_icon");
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
  /// Ends every copy of the flight: none still loading comes, none still in the air flies on, and
  /// nothing more is reported. Not the last copy alone: the others would fly on over the screen
  /// that let the flight go, and land on a counter that no longer waits for them.
  void Dismiss();

  void OnPlayBegan(SceneObject& view) override;
  void OnAnimationComplete(int index) override;

 private:
  struct Copy {
    int index = 0;
    Ref<ViewLoadRequest> loadRequest;
    Ref<IFlyingObjectView> view;  // once it has come and been configured
    bool hasLanded = false;       // its view may be another flight's by now
  };

  void OnViewCreated(ReusableView& shown, size_t copy);

  Ref<Rewards::FlyingObject::IFlyingObjectConfig> _config;
  Ref<IFlyingObjectView> _view;       // the copy that was configured last
  Ref<ViewLoadRequest> _loadRequest;  // the request that was made last
  std::vector<Copy> _copies;          // every copy, for a dismissal to end them all
  bool _isDismissed = false;
};

}  // namespace Tarnix::UI
