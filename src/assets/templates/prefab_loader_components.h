#pragma once

#include "assets/templates/prefab_loader.h"
#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"

// Ways for content to load a template without code.

namespace Tarnix::Core {

/// Loads a template under its object when it starts, and another instance each time that it is
/// enabled again.
class PrefabLoaderComponent final : public Behaviour {
 public:
  static void Describe(Fields<PrefabLoaderComponent>& fields);

  const std::string& ObjectPoolKey() const { return _objectPoolKey; }
  void SetObjectPoolKey(std::string key) { _objectPoolKey = std::move(key); }
  Ref<IPrefabLoadRequest> LoadPrefab(PrefabLoader::Callback callback = nullptr);

  void OnStart() override { _request = LoadPrefab(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _prefabName;
  Ref<SceneObject> _fallbackPrefab;
  bool _worldPositionStays = false;
  std::string _objectPoolKey;

  Ref<IPrefabLoadRequest> _request;
  bool _wasDisabled = false;
};

/// Loads a template under its object when it wakes.
class LegacyPrefabLoaderAdapter final : public Component {
 public:
  static void Describe(Fields<LegacyPrefabLoaderAdapter>& fields);

  void OnWake() override;

 private:
  std::string _prefabName;
};

/// Loads a template under the animator's object when its state is entered, and then sets a
/// parameter, even if the load failed.
class LoadPrefabStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<LoadPrefabStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;

 private:
  std::string prefabName;
  std::string completionBoolParameter;
  bool noParent = false;
};

}  // namespace Tarnix::Core
