#include "ui/back_button/android_back_behaviours.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "input/touch/debounce_manager.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

REGISTER_TYPE(AndroidBackButton);
REGISTER_TYPE(AndroidBackDeselectBehaviour);
REGISTER_TYPE(AndroidBackNoOpBehavior);
REGISTER_TYPE(AndroidBackDefaultHideBehavior);
REGISTER_TYPE(AndroidBackButtonCallbackBehaviour);

void AndroidBackHandlerBehaviour::Register() {
  // One registration for each component: a view shown again before its dismissal would otherwise
  // leave a second one behind, which its one unregistration never takes out, and which would keep
  // taking the key after the view had gone.
  Unregister();
  AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack() +=
      Bind(this, &AndroidBackHandlerBehaviour::OnBackPressed);
}

void AndroidBackHandlerBehaviour::Unregister() {
  if (!AndroidBackButtonManager::IsInstantiated()) return;
  AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack() -=
      Bind(this, &AndroidBackHandlerBehaviour::OnBackPressed);
}

void AndroidBackHandlerBehaviour::OnEnable() {
  if (std::exchange(_pooled, false)) Register();
}

// Waiting in a pool, it is off the screen: were it still the newest, the key would reach nothing
// beneath it for as long as the object waits, as after the tutorial's guide, kept for its next
// showing, it reached nothing in the lobby.
void AndroidBackHandlerBehaviour::Forget() {
  _pooled = true;
  Unregister();
}

void AndroidBackButton::OnBackPressed() {
  if (!Owner().IsActiveInHierarchy()) return;
  const auto button = Core::ComponentExtensions::GetRequiredComponent<Button>(*this);
  if (button->AcceptsInput()) button->onClick.Invoke();
}

void AndroidBackDeselectBehaviour::OnBackPressed() {
  AndroidBackButtonCallbackDeselect().Invoke();
}

void AndroidBackViewBehaviour::OnWake() {
  const auto helper = GetComponent<ViewShowHideHelper>();
  if (!helper) return;
  _viewEvents = helper->Subscribe(this);
  // A dialog that had to wait for its container wakes after its show has begun.
  if (helper->CurrentState() == ViewState::ViewStateShowing) OnViewShowBegin(Owner());
}

void AndroidBackViewBehaviour::OnDestroy() {
  Unregister();
}

void AndroidBackViewBehaviour::OnViewShowBegin(SceneObject&) {
  _delayedClose = false;
  _canPress = false;
  _hidingSinceShow = false;
  Register();
}

// A show that a hide cut short may still tell of its end as the view fades out: a view on its way
// out reacts to no press, made then or during its show.
void AndroidBackViewBehaviour::OnViewShowEnd(SceneObject&) {
  if (_hidingSinceShow) return;
  _canPress = true;
  if (std::exchange(_delayedClose, false)) React();
}

// Whatever began the hide (a press, its close button, its controller, a timer), a view on its way
// out reacts to no press until it shows again: a press would begin its hide a second time, or run
// its reaction (go back, leave) for a dialog that is going.
void AndroidBackViewBehaviour::OnViewHideBegin(SceneObject&) {
  _hidingSinceShow = true;
  _canPress = false;
  _delayedClose = false;
}

void AndroidBackViewBehaviour::OnBackPressed() {
  if (_canPress) {
    React();
  } else {
    _delayedClose = true;
  }
}

void AndroidBackDefaultHideBehavior::React() {
  SetCanPress(false);
  GetComponent<ViewShowHideHelper>()->DoHideView();
}

void AndroidBackButtonCallbackBehaviour::Describe(
    Fields<AndroidBackButtonCallbackBehaviour>& fields) {
  fields.Optional("callback", &AndroidBackButtonCallbackBehaviour::_callback);
}

const Ref<IAndroidBackButtonCallback>& AndroidBackButtonCallbackBehaviour::Callback() {
  if (!_callback) SetCallback(New<AndroidBackButtonCallbackNoOp>());
  return _callback;
}

void AndroidBackButtonCallbackBehaviour::SetCallback(Ref<IAndroidBackButtonCallback> callback) {
  _callback = std::move(callback);
  if (_callback) _callback->SetParent(this);
}

void AndroidBackButtonCallbackBehaviour::SetCallback(Delegate<void()> action) {
  SetCallback(New<AndroidBackButtonCallback>(std::move(action)));
}

void AndroidBackButtonCallbackBehaviour::OnWake() {
  if (_callback) _callback->SetParent(this);
  if (GetComponent<ViewShowHideHelper>()) return AndroidBackViewBehaviour::OnWake();
  SetCanPress(true);
  Register();
}

void AndroidBackButtonCallbackBehaviour::Forget() {
  if (GetComponent<ViewShowHideHelper>()) return AndroidBackViewBehaviour::Forget();
  AndroidBackHandlerBehaviour::Forget();
}

void AndroidBackButtonCallbackBehaviour::OnBackPressed() {
  const auto debounce = Core::DebounceManager::Instance();
  if (!debounce->HasDelayElapsed()) return;
  debounce->TouchUp();
  AndroidBackViewBehaviour::OnBackPressed();
}

}  // namespace Tarnix::UI
