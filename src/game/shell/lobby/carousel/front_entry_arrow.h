#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/pointers/bouncing_arrow.h"

namespace Tarnix::Game::Lobby {

/// Points an arrow at the element that the ring carousel on its object brings to the front, and
/// takes it away while the ring turns. The arrow is the view "app_arrows" (`AppArrowsView`), shown
/// as the bouncing arrow's controller shows its own: configured with the target, then shown.
class FrontEntryArrow final : public Behaviour, public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<FrontEntryArrow>& fields);

  void OnStart() override;
  void OnDestroy() override;
  void OnViewDismiss(SceneObject& view) override;

  /// The arrow's view while it is shown or on its way.
  const Ref<UI::ReusableView>& Arrow() const { return _view; }

 private:
  void PointAt(int index, const Ref<SceneObject>& element);
  void TakeAway();
  void OnArrowCreated(UI::ReusableView& view);

  std::string _target = "Card";  // the path below each element that the arrow points at
  Core::Direction _direction = Core::Direction::Down;
  Vector3 _offset;  // on the canvas, from the target's place on the screen
  Ref<SceneObject> _pointedAt;
  Ref<UI::ReusableView> _view;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Subscription _viewEvents;
  Subscriptions _ring;
};

}  // namespace Tarnix::Game::Lobby
