/*
 * Shows an arrow view that points at an object, and takes it down again. The two behaviours each
 * own a controller aimed at their own object; the controller requests a view from a manager,
 * configures it once it arrives and then shows it. The start of the show turns the arrow and
 * attaches the right follower. Loading may finish later than the call that began it, so a
 * dismissal has to deal with a pending request as well as a view.
 */
#include "ui/pointers/bouncing_arrow.h"

#include "core/scene/game_object_extensions.h"
#include "engine/runtime/time.h"
#include "input/touch/touch_input.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {

namespace {

using Core::ComponentExtensions::GetOrAddComponent;

/// The template points down.
float AngleOf(Core::Direction direction) {
  // Angles turn counterclockwise about z: from pointing down, 90 degrees points right and 270
  // points left.
  switch (direction) {
    case Core::Direction::Right:
      return 90;
    case Core::Direction::Up:
      return 180;
    case Core::Direction::Left:
      return 270;
    default:
      return 0;
  }
}

template <class Wanted, class Unwanted>
Ref<IFollowUIObject> SwitchFollower(SceneObject& arrow) {
  // The other kind goes at once, before the wanted one is fetched, so that two followers do not
  // compete for the arrow's position. A follower of the wanted kind is kept and reused.
  if (const auto unwanted = arrow.GetComponent<Unwanted>()) DestroyImmediate(*unwanted);
  return GetOrAddComponent<Wanted>(arrow);
}

}  // namespace

void FollowTheTargetOf(SceneObject& arrow, const HighlightArrowConfig& config) {
  // A missing target counts as one of the world, so the follower is still set up and receives a
  // null target.
  const bool isOnCanvas = config.TargetTransform && config.TargetTransform->GetRectTransform();
  const Ref<IFollowUIObject> follower =
      isOnCanvas ? SwitchFollower<FollowRectTransformUIObject, FollowTransformUIObject>(arrow)
                 : SwitchFollower<FollowTransformUIObject, FollowRectTransformUIObject>(arrow);
  follower->SetDestroyIfTargetLost(config.DestroyIfTargetLost);
  follower->SetTargetTransform(config.TargetTransform);
  follower->SetOffset(config.UISpaceOffset);
  follower->SetWorldSpaceOffset(config.WorldSpaceOffset);
}

REGISTER_TYPE(BouncingArrowView);
REGISTER_TYPE(BouncingArrowBehaviour);
REGISTER_TYPE(BouncingArrowLifecycleBehaviour);

void BouncingArrowView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _showHideHelper, this);
}

// Done at each show rather than once at waking, because a reused view may come back with another
// direction or another kind of target.
void BouncingArrowView::OnViewShowBegin(SceneObject&) {
  const HighlightArrowConfig& config = _highlightArrowConfig;
  Owner().SetEulerAngles({0, 0, AngleOf(config.OffsetDirection)});
  FollowTheTargetOf(Owner(), config);
}

void BouncingArrowViewController::ShowView() {
  // A new arrow in place of the one it had: that one would stand for good, out of reach.
  Dismiss();
  // Among the views of the panel that holds the target, the arrow is covered by what covers them.
  const SceneObject* target = _highlightArrowConfig.TargetTransform.Get();
  // The main manager serves when the arrow need not stand with its target, when the target is
  // gone, or when no manager is found above it.
  Ref<ViewManager> manager = StandsWithTarget && target
                                 ? target->GetComponentInParent<ViewManager>(Inactive::Include)
                                 : nullptr;
  if (!manager) manager = ViewManagerRegistry::MainViewManager();
  _viewLoadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      manager, "bouncing_arrow", Bind(this, &BouncingArrowViewController::OnViewCreated));
}

void BouncingArrowViewController::OnViewCreated(ReusableView& view) {
  _view = &view;
  auto arrow = view.GetComponent<IConfigurable<HighlightArrowConfig>>();
  // A view that brings no configurable arrow of its own gets the standard one.
  if (!arrow) arrow = view.Owner().AddComponent<BouncingArrowView>();
  // The configuration has to be in place before the show, since the start of the show reads it.
  arrow->Configure(_highlightArrowConfig);
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// Works at any stage: a request still loading is cancelled and a view already here is hidden. Both
// fields are emptied before the calls, so a second dismissal finds nothing to do.
void BouncingArrowViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) view->Hide();
}

void BouncingArrowViewController::OnViewDismiss(SceneObject& view) {
  _viewEvents.Reset();
  // Forgets the view however it was dismissed, so a later Dismiss does not hide one that has since
  // been reused. The comparison spares a newer view when the notice is about an older one.
  if (_view && &_view->Owner() == &view) _view = nullptr;
}

// The public fields are copied into the controller here, so changes made after the start do not
// reach the arrow.
void BouncingArrowBehaviour::OnStart() {
  _controller = New<BouncingArrowViewController>(&Owner(), Direction, Offset, DestroyIfTargetLost,
                                                 WorldSpaceOffset);
  _controller->StandsWithTarget = StandsWithTarget;
  _controller->ShowView();
  if (AutomaticDismissDuration > 0) {
    _dismissAt = Time::PreciseNow() + AutomaticDismissDuration;
    StartRoutine(DismissLater());
  }
}

void BouncingArrowBehaviour::OnEnable() {
  // Putting the object away ended the wait.
  if (_dismissAt) StartRoutine(DismissLater());
}

Routine BouncingArrowBehaviour::DismissLater() {
  // Waits only for what is left. An arrow due at 105 whose object comes back at 104 waits one more
  // second.
  co_await WaitSeconds(*_dismissAt - Time::PreciseNow());
  // Removes this behaviour and not its object; OnDestroy then takes the arrow down.
  Destroy(*this);
}

void BouncingArrowBehaviour::OnFrame() {
  if (DismissOnAnyTouch && Core::TouchInput::IsTouchDown()) Destroy(*this);
}

void BouncingArrowBehaviour::OnDestroy() {
  // There is no controller if the behaviour is destroyed before it starts.
  if (_controller) _controller->Dismiss();
}

void BouncingArrowLifecycleBehaviour::Describe(Fields<BouncingArrowLifecycleBehaviour>& fields) {
  using Self = BouncingArrowLifecycleBehaviour;
  fields.Optional("direction", &Self::_direction);
  fields.Optional("offset", &Self::_offset);
  fields.Optional("worldSpaceOffset", &Self::_worldSpaceOffset);
  fields.Optional("destroyIfTargetLost", &Self::_destroyIfTargetLost);
  fields.Method("Present", &Self::Present);
  fields.Method("Dismiss", &Self::Dismiss);
}

void BouncingArrowLifecycleBehaviour::Present() {
  // The controller is built once and kept through dismissals, so the fields are read at the first
  // Present only.
  if (!_controller) {
    _controller = New<BouncingArrowViewController>(&Owner(), _direction, _offset,
                                                   _destroyIfTargetLost, _worldSpaceOffset);
  }
  _controller->ShowView();
}

void BouncingArrowLifecycleBehaviour::Dismiss() {
  if (_controller) _controller->Dismiss();
}

}  // namespace Tarnix::UI
