#include "assets/templates/prefab_loader_components.h"

#include "engine/animation/animator.h"

namespace Tarnix::Core {

REGISTER_TYPE(PrefabLoaderComponent);
REGISTER_TYPE(LegacyPrefabLoaderAdapter);
REGISTER_TYPE(LoadPrefabStateMachineBehaviour);

void PrefabLoaderComponent::Describe(Fields<PrefabLoaderComponent>& fields) {
  fields.Required("prefabName", &PrefabLoaderComponent::_prefabName);
  fields.Optional("fallbackPrefab", &PrefabLoaderComponent::_fallbackPrefab);
  fields.Optional("worldPositionStays", &PrefabLoaderComponent::_worldPositionStays);
  fields.Optional("objectPoolKey", &PrefabLoaderComponent::_objectPoolKey);
}

Ref<IPrefabLoadRequest> PrefabLoaderComponent::LoadPrefab(PrefabLoader::Callback callback) {
  return PrefabLoader::InstantiateOnObject(
      &Owner(), _prefabName, std::move(callback), _fallbackPrefab, nullptr,
      PrefabObjectPoolingConfig{.objectPoolKey = _objectPoolKey}, _worldPositionStays);
}

void PrefabLoaderComponent::OnEnable() {
  if (std::exchange(_wasDisabled, false)) _request = LoadPrefab();
}

void PrefabLoaderComponent::OnDisable() {
  // Before its start it has loaded nothing, and the start is still to come.
  if (!_request) return;
  // Only a load cut short is made again on the return: one that ended has its instance under the
  // object still, and loading again would put a second beside it at every hide and show.
  _wasDisabled = _request->IsLoading();
  _request->Cancel();
}

void LegacyPrefabLoaderAdapter::Describe(Fields<LegacyPrefabLoaderAdapter>& fields) {
  fields.Optional("prefabName", &LegacyPrefabLoaderAdapter::_prefabName);
}

void LegacyPrefabLoaderAdapter::OnWake() {
  // It has no fallback: a template that fails leaves nothing, not an empty object for good.
  PrefabLoader::InstantiateWholeOnObject(&Owner(), _prefabName);
}

void LoadPrefabStateMachineBehaviour::Describe(Fields<LoadPrefabStateMachineBehaviour>& fields) {
  fields.Required("prefabName", &LoadPrefabStateMachineBehaviour::prefabName);
  fields.Optional("completionBoolParameter",
                  &LoadPrefabStateMachineBehaviour::completionBoolParameter);
  fields.Optional("noParent", &LoadPrefabStateMachineBehaviour::noParent);
}

void LoadPrefabStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                   int) {
  const auto onLoaded = [this, animator = Ref(&animator)](const Ref<SceneObject>& instance) {
    // What comes for a template that failed completes the state all the same, but is empty and
    // would never go: at the scene's root, one more each time that the state is entered.
    if (PrefabLoader::IsStandIn(*instance)) {
      instance->SetParent(nullptr);
      Destroy(*instance);
    } else if (noParent) {
      instance->SetParent(nullptr);
    }
    if (animator && !completionBoolParameter.empty())
      animator->SetBool(completionBoolParameter, true);
  };
  PrefabLoader::InstantiateOnObject(&animator.Owner(), prefabName, Bind(this, onLoaded));
}

}  // namespace Tarnix::Core
