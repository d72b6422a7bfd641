/*
 * Forwards parameters and questions to the animator on the same object, and hands relayed state
 * events to the callbacks registered for them. Registration fills two maps: one from a name's hash
 * to the name, by kind of name, and one from hash, event and kind to the callbacks. An event
 * carries only hashes, so it must find its name in the first map before it reaches the second. The
 * animator is looked up on first use and then kept.
 */
#include "ui/animation/animator_state_machine_adapter.h"

#include "core/scene/animator_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"

namespace Tarnix::UI {

REGISTER_TYPE(AnimatorStateMachineAdapter);

void AnimatorStateMachineAdapter::Describe(Fields<AnimatorStateMachineAdapter>& fields) {
  fields.Method("LateInitialize", &AnimatorStateMachineAdapter::LateInitialize);
}

Ref<AnimatorStateMachineAdapter> AnimatorStateMachineAdapter::BesideAnAnimator(
    const Component& component) {
  const auto adapter = component.GetComponent<AnimatorStateMachineAdapter>();
  return adapter && component.GetComponent<Animator>() ? adapter : nullptr;
}

Animator& AnimatorStateMachineAdapter::GetAnimator() {
  if (!_animator) _animator = Core::ComponentExtensions::GetRequiredComponent<Animator>(*this);
  return *_animator;
}

void AnimatorStateMachineAdapter::SetTrigger(std::string_view name) {
  // The check comes first, so an inactive adapter doesn't look for its animator either. The other
  // setters and the two questions keep the same order.
  if (IsActiveAndEnabled()) GetAnimator().SetTrigger(name);
}

void AnimatorStateMachineAdapter::ResetTrigger(std::string_view name) {
  if (IsActiveAndEnabled()) GetAnimator().ResetTrigger(name);
}

void AnimatorStateMachineAdapter::SetBool(std::string_view name, bool value) {
  if (IsActiveAndEnabled()) GetAnimator().SetBool(name, value);
}

void AnimatorStateMachineAdapter::SetInteger(std::string_view name, int value) {
  if (IsActiveAndEnabled()) GetAnimator().SetInteger(name, value);
}

void AnimatorStateMachineAdapter::SetFloat(std::string_view name, float value) {
  if (IsActiveAndEnabled()) GetAnimator().SetFloat(name, value);
}

bool AnimatorStateMachineAdapter::IsInState(std::string_view stateName, int layerIndex,
                                            HashType hashType) {
  if (!IsActiveAndEnabled()) return false;
  const AnimatorStateInfo state = GetAnimator().CurrentStateInfo(layerIndex);
  // Only `Tag` changes the test; `ShortName` and `FullPath` both go to `IsName`.
  return hashType == HashType::Tag ? state.IsTag(stateName) : state.IsName(stateName);
}

bool AnimatorStateMachineAdapter::IsInTransition(int layerIndex) {
  return IsActiveAndEnabled() && GetAnimator().IsInTransition(layerIndex);
}

void AnimatorStateMachineAdapter::LateInitialize() {
  // Unlike the setters, this reaches the animator even when the adapter is inactive or disabled.
  Core::AnimatorExtensions::LateInitialize(GetAnimator());
}

AnimatorStateMachineAdapter::CallbackId AnimatorStateMachineAdapter::GetCallbackId(
    std::string_view stateName, AnimatorStateEventBitmask event, HashType hashType) {
  // The event is matched by its exact value: what is added under `StateEnter` (1) isn't found for
  // `StateExit` (2), so each event needs its own registration.
  return {Animator::StringToHash(stateName), event, hashType};
}

void AnimatorStateMachineAdapter::AddAnimatorStateCallback(std::string_view stateName,
                                                           AnimatorStateEventBitmask eventBitmask,
                                                           Delegate<void()> callback,
                                                           HashType hashType) {
  // A hash that is already present keeps its first name, so adding more callbacks for a state
  // changes nothing here.
  _stateStrings[hashType].try_emplace(Animator::StringToHash(stateName), stateName);
  // The first callback for a key creates its entry, and later ones join it.
  _eventCallbacks[GetCallbackId(stateName, eventBitmask, hashType)] += std::move(callback);
}

StateEventCallback AnimatorStateMachineAdapter::GetAnimatorStateCallback(
    std::string_view stateName, AnimatorStateEventBitmask eventBitmask, HashType hashType) const {
  const auto found = _eventCallbacks.find(GetCallbackId(stateName, eventBitmask, hashType));
  return found == _eventCallbacks.end() ? StateEventCallback() : found->second;
}

void AnimatorStateMachineAdapter::RemoveAnimatorStateCallback(
    std::string_view stateName, AnimatorStateEventBitmask eventBitmask,
    const Delegate<void()>& callback, HashType hashType) {
  const auto found = _eventCallbacks.find(GetCallbackId(stateName, eventBitmask, hashType));
  // Only this callback is taken out; the entry itself stays in the map.
  if (found != _eventCallbacks.end()) found->second -= callback;
}

void AnimatorStateMachineAdapter::RemoveAllAnimatorStateEventCallbacks(
    std::string_view stateName, AnimatorStateEventBitmask eventBitmask, HashType hashType) {
  // Drops the whole entry, and does nothing if there is none. The name stays in `_stateStrings`,
  // so a later event still finds it but stops at the callback lookup.
  _eventCallbacks.erase(GetCallbackId(stateName, eventBitmask, hashType));
}

void AnimatorStateMachineAdapter::OnAnimatorStateEvent(const AnimatorStateInfo& stateInfo, int,
                                                       AnimatorStateEventBitmask eventBitmask) {
  // The layer index isn't used, so equal short names on two layers run the same callbacks; full
  // paths such as "Enter.On" and "Exit.On" tell them apart. A state registered under both its
  // short name and its path runs both sets.
  for (const HashType hashType : {HashType::ShortName, HashType::FullPath, HashType::Tag})
    InvokeCallbackForAnimatorState(stateInfo, eventBitmask, hashType);
}

int AnimatorStateMachineAdapter::GetStateId(const AnimatorStateInfo& stateInfo, HashType hashType) {
  switch (hashType) {
    case HashType::ShortName:
      return stateInfo.shortNameHash;
    case HashType::FullPath:
      return stateInfo.fullPathHash;
    case HashType::Tag:
      return stateInfo.tagHash;
  }
  // Reached only by a value outside the three enumerators.
  return 0;
}

void AnimatorStateMachineAdapter::InvokeCallbackForAnimatorState(
    const AnimatorStateInfo& stateInfo, AnimatorStateEventBitmask eventBitmask, HashType hashType) {
  const std::map<int, std::string>& names = _stateStrings[hashType];
  const auto name = names.find(GetStateId(stateInfo, hashType));
  // A state that nobody registered under this kind of name ends here.
  if (name == names.end()) return;
  // Hashing the stored name again gives the hash it was found by, so this key equals the one built
  // at registration.
  const auto found = _eventCallbacks.find(GetCallbackId(name->second, eventBitmask, hashType));
  if (found != _eventCallbacks.end()) found->second();
}

}  // namespace Tarnix::UI
