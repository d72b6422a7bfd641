#include "ui/views/animator_show_hide_delegate.h"

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/views/screen_cover.h"

namespace Tarnix::UI {

using enum AnimatorStateEventBitmask;

REGISTER_TYPE(AnimatorShowHideDelegate);

void AnimatorShowHideDelegate::Describe(Fields<AnimatorShowHideDelegate>& fields) {
  fields.Optional("showStateName", &AnimatorShowHideDelegate::ShowStateName);
  fields.Optional("showCompleteStateName", &AnimatorShowHideDelegate::ShowCompleteStateName);
  fields.Optional("hideStateName", &AnimatorShowHideDelegate::HideStateName);
  fields.Optional("showParameter", &AnimatorShowHideDelegate::ShowParameter);
  fields.Optional("hideParameter", &AnimatorShowHideDelegate::HideParameter);
  fields.Optional("unseenParameter", &AnimatorShowHideDelegate::UnseenParameter);
}

Ref<AnimatorStateMachineAdapter> AnimatorShowHideDelegate::Adapter() {
  if (!_adapter)
    _adapter = Core::ComponentExtensions::GetOrAddComponent<AnimatorStateMachineAdapter>(*this);
  return _adapter;
}

StateEventCallback AnimatorShowHideDelegate::OnViewDelegateShowComplete() {
  return ShowStateName.empty()
             ? Adapter()->GetAnimatorStateCallback(ShowCompleteStateName, StateEnter)
             : Adapter()->GetAnimatorStateCallback(ShowStateName, StateExit);
}

void AnimatorShowHideDelegate::SetOnViewDelegateShowComplete(Delegate<void()> callback) {
  if (ShowStateName.empty()) {
    Adapter()->AddAnimatorStateCallback(ShowCompleteStateName, StateEnter, std::move(callback));
  } else {
    Adapter()->AddAnimatorStateCallback(ShowStateName, StateExit, std::move(callback));
  }
}

StateEventCallback AnimatorShowHideDelegate::OnViewDelegateHideComplete() {
  return Adapter()->GetAnimatorStateCallback(HideStateName, StateExit);
}

void AnimatorShowHideDelegate::SetOnViewDelegateHideComplete(Delegate<void()> callback) {
  Adapter()->AddAnimatorStateCallback(HideStateName, StateExit, std::move(callback));
}

// In the scene, without an animator and its graph to drive, or with its adapter switched off, a
// trigger plays nothing and no state ever tells of the end: the view would stand showing for good,
// taking no tap, or hiding, holding every dialog queued behind it. Put away, it plays nothing
// either, and its view's helper ends what must end.
bool AnimatorShowHideDelegate::CannotPlay() {
  if (!Owner().IsActiveInHierarchy()) return false;
  Adapter();  // made where it is missing, as for any other use
  const Ref<AnimatorStateMachineAdapter> adapter =
      AnimatorStateMachineAdapter::BesideAnAnimator(*this);
  if (adapter && adapter->IsActiveAndEnabled() && GetComponent<Animator>()->Graph()) return false;
  if (!std::exchange(_warnedCannotPlay, true)) {
    Log::Warning("{0} has no animator and graph to play its show and hide: they end at once",
                 Name());
  }
  return true;
}

void AnimatorShowHideDelegate::BeginViewDelegateShow() {
  if (CannotPlay()) return OnViewDelegateShowComplete()();
  const Ref<AnimatorStateMachineAdapter> adapter = Adapter();
  const Ref<Animator> animator = GetComponent<Animator>();
  const Ref<AnimatorGraph> graph = animator ? animator->Graph() : nullptr;
  if (!UnseenParameter.empty() && graph && graph->FindParameter(UnseenParameter) >= 0) {
    adapter->SetBool(UnseenParameter, ScreenCover::Hides(Owner()));
  }
  adapter->SetTrigger(ShowParameter);
}

void AnimatorShowHideDelegate::BeginViewDelegateHide(bool cleanupShow) {
  if (CannotPlay()) return OnViewDelegateHideComplete()();
  if (cleanupShow) Adapter()->ResetTrigger(ShowParameter);
  Adapter()->SetTrigger(HideParameter);
}

}  // namespace Tarnix::UI
