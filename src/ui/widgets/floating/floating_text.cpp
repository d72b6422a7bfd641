/*
 * Shows short-lived texts on pooled views, with a controller behind each text. ShowView asks the
 * main view manager for a view to reuse or create, and OnViewCreated then fills it, places it,
 * perhaps moves it to the bottom, and shows it. Filling it starts a one-shot tween that is given
 * the controller's dismissal, which hides the view. Since views pass from one text to the next,
 * what a text sets on its view must be set anew or undone.
 */
#include "ui/widgets/floating/floating_text.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/image.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {

using namespace ViewManagerExtensions;

void FloatingTextView::Describe(Fields<FloatingTextView>& fields) {
  fields.Required("label", &FloatingTextView::_floatingText);
  // A template may lack the icon, so Configure tests for it before switching it; the label and the
  // tween controller are used without a test.
  fields.Optional("icon", &FloatingTextView::_floatingCurrencyImage);
  fields.Required("tweenController", &FloatingTextView::_tweenController);
}
REGISTER_TYPE(FloatingTextView);

void FloatingTextView::Configure(const Ref<IFloatingTextViewController>& controller) {
  _controller = controller;
  _floatingText->SetText(controller->Text());

  const std::optional<std::string>& icon = controller->Image();
  // Hidden without one: the view is pooled, and a text with no icon after one with an icon would
  // otherwise show the last one's.
  if (_floatingCurrencyImage) _floatingCurrencyImage->Owner().SetActive(icon.has_value());
  // The view is pooled: an empty name leaves the icon as its template has it, not as the last
  // text left it.
  if (icon) {
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_floatingCurrencyImage, *icon,
                                                               nullptr, true, true);
  }
  // Comes after the text and icon are set, because it hands over the dismissal that ends this
  // showing.
  _tweenController->PlayOneShot(
      Bind(controller, &IFloatingTextViewController::DismissFloatingText));
}

FloatingTextViewController::FloatingTextViewController(std::string prefabName, std::string msg,
                                                       OptionalImage image, bool shouldMoveToBottom)
    : _prefabName(std::move(prefabName)),
      _msg(std::move(msg)),
      _image(std::move(image)),
      _shouldMoveToBottom(shouldMoveToBottom) {}

// Asked for by what shows and hides it: a text without it would stand unseen in the manager for
// good, one more at every ask.
void FloatingTextViewController::OnViewCreated(ReusableView& shown) {
  const Ref<FloatingTextView> view = shown.GetComponent<FloatingTextView>();
  if (!view) return shown.HideAsBare("The floating text", shown.Owner().Name());
  // Recorded before Configure, which passes out the dismissal: one that found no view here would
  // hide nothing.
  _view = &shown;
  view->Configure(this);
  Place(shown.Owner());
  if (_shouldMoveToBottom) ViewManagerRegistry::MainViewManager()->MoveToBottom(&shown.Owner());
  shown.Show();
}

// The reference is emptied before the view is hidden, so a second dismissal does nothing. By then
// the same pooled view may be showing another controller's text, which a kept reference would
// hide.
void FloatingTextViewController::DismissFloatingText() {
  if (const Ref<ReusableView> view = std::exchange(_view, nullptr)) view->Hide();
}

UISpaceFloatingTextViewController::UISpaceFloatingTextViewController(std::string prefabName,
                                                                     Vector3 rectPoint,
                                                                     std::string msg,
                                                                     OptionalImage image,
                                                                     bool shouldMoveToBottom)
    : FloatingTextViewController(std::move(prefabName), std::move(msg), std::move(image),
                                 shouldMoveToBottom),
      _rectPoint(rectPoint) {}

// No point goes with the request; Place sets the position once the view has come.
void UISpaceFloatingTextViewController::ShowView() {
  ReuseOrCreate<ReusableView>(ViewManagerRegistry::MainViewManager(), PrefabName(),
                              Bind(this, &UISpaceFloatingTextViewController::OnViewCreated));
}

ScreenSpaceFloatingTextViewController::ScreenSpaceFloatingTextViewController(std::string prefabName,
                                                                             Vector3 screenPoint,
                                                                             std::string msg,
                                                                             OptionalImage image)
    : FloatingTextViewController(std::move(prefabName), std::move(msg), std::move(image), true),
      _screenPoint(screenPoint) {}

// The point goes with the request, and the base's empty Place leaves the view where the manager
// put it.
void ScreenSpaceFloatingTextViewController::ShowView() {
  ReuseOrCreateAtScreenPoint<ReusableView>(
      ViewManagerRegistry::MainViewManager(), PrefabName(), _screenPoint,
      Bind(this, &ScreenSpaceFloatingTextViewController::OnViewCreated));
}

WorldSpaceFloatingTextViewController::WorldSpaceFloatingTextViewController(std::string prefabName,
                                                                           Vector3 worldPoint,
                                                                           std::string msg,
                                                                           OptionalImage image)
    : FloatingTextViewController(std::move(prefabName), std::move(msg), std::move(image), true),
      _worldPoint(worldPoint) {}

void WorldSpaceFloatingTextViewController::ShowView() {
  ReuseOrCreateAtWorldPoint<ReusableView>(
      ViewManagerRegistry::MainViewManager(), PrefabName(), _worldPoint,
      Bind(this, &WorldSpaceFloatingTextViewController::OnViewCreated));
}

FollowFloatingTextViewController::FollowFloatingTextViewController(std::string prefabName,
                                                                   Ref<SceneObject> targetTransform,
                                                                   std::string msg,
                                                                   OptionalImage image,
                                                                   bool shouldMoveToBottom)
    : FloatingTextViewController(std::move(prefabName), std::move(msg), std::move(image),
                                 shouldMoveToBottom),
      _targetTransform(std::move(targetTransform)) {}

// The target's position at this moment serves for the first placement, so the target must exist
// here. The follower added in Place moves the view from then on.
void FollowFloatingTextViewController::ShowView() {
  ReuseOrCreateAtWorldPoint<ReusableView>(
      ViewManagerRegistry::MainViewManager(), PrefabName(), _targetTransform->Position(),
      Bind(this, &FollowFloatingTextViewController::OnViewCreated));
}

// Ties the view to this controller in two ways that OnViewDismiss undoes: the subscription and the
// follower. The ReusableView is there for certain, since OnViewCreated passes that component's own
// object.
void FollowFloatingTextViewController::Place(SceneObject& view) {
  _viewEvents = view.GetComponent<ReusableView>()->SubscribeToViewEvents(this);
  Core::ComponentExtensions::GetOrAddComponent<FollowTransformUIObject>(view)->SetTargetTransform(
      _targetTransform);
}

// Clears the view for its next text. A subscription left in place could bring that text's
// dismissal here, and a follower left on it would drag a text meant for a fixed point after the
// old target. A doomed view, such as one whose follower lost its target and destroyed it, takes
// its follower along by itself.
void FollowFloatingTextViewController::OnViewDismiss(SceneObject& view) {
  _viewEvents.Reset();
  // At once, since the view may be reused in this very frame.
  if (!view.IsDoomed()) DestroyImmediate(view.GetComponent<FollowTransformUIObject>());
}

}  // namespace Tarnix::UI
