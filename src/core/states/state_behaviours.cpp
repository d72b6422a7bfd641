// Two general-purpose behaviours for animator states. Only content refers to them.

#include "core/routines/coroutine_helper.h"
#include "core/scene/transform_extensions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/random.h"

namespace Tarnix::Core {

/// Shows the named descendants of the animator's object while the state lasts.
class GameObjectEnableStateMachineBehavior final : public StateBehaviour {
 public:
  static void Describe(Fields<GameObjectEnableStateMachineBehavior>& fields) {
    fields.Required("objectName", &GameObjectEnableStateMachineBehavior::_objectNames);
  }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    _foundObjects.clear();
    for (const std::string& name : _objectNames) {
      const Ref<SceneObject> found = TransformExtensions::FindRecursively(animator.Owner(), name);
      if (!found) continue;
      _foundObjects.push_back(found);
      found->SetActive(true);
    }
  }

  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
    for (const Ref<SceneObject>& object : _foundObjects) {
      if (object) object->SetActive(false);
    }
  }

 private:
  std::vector<std::string> _objectNames;
  std::vector<Ref<SceneObject>> _foundObjects;
};

REGISTER_TYPE(GameObjectEnableStateMachineBehavior);

/// Sets a trigger a random time after the state is entered, even if it has been left by then. It
/// keeps idle animations from running in step.
class RandomPauseLengthStateMachineBehavior final : public StateBehaviour {
 public:
  static void Describe(Fields<RandomPauseLengthStateMachineBehavior>& fields) {
    fields.Optional("pauseSecondsMin", &RandomPauseLengthStateMachineBehavior::_pauseSecondsMin);
    fields.Optional("pauseSecondsMax", &RandomPauseLengthStateMachineBehavior::_pauseSecondsMax);
    fields.Optional("triggerName", &RandomPauseLengthStateMachineBehavior::_triggerName);
  }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    CoroutineHelper::DoAfterDelay(
        Random::Range(_pauseSecondsMin, _pauseSecondsMax),
        Bind(this, [this, animator = Ref(&animator)](bool) { Unpause(animator); }));
  }

 private:
  void Unpause(const Ref<Animator>& animator) const {
    if (animator) animator->SetTrigger(_triggerName);
  }

  float _pauseSecondsMin = 0;
  float _pauseSecondsMax = 0;
  std::string _triggerName;
};

REGISTER_TYPE(RandomPauseLengthStateMachineBehavior);

}  // namespace Tarnix::Core
