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
    fields.Required("objectName", &GameObjectEnableStateMachineBehavior::objectName);
  }

  /// The names of the descendants to show, looked up again at each entry.
  std::vector<std::string> objectName;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    // One slot for each name, in its order, empty for a name that isn't found.
    _foundGameObject.assign(objectName.size(), nullptr);
    for (size_t i = 0; i < objectName.size(); ++i) {
      _foundGameObject[i] = TransformExtensions::FindRecursively(animator.Owner(), objectName[i]);
      if (_foundGameObject[i]) _foundGameObject[i]->SetActive(true);
    }
  }

  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
    for (const Ref<SceneObject>& object : _foundGameObject) {
      if (object) object->SetActive(false);
    }
  }

 private:
  std::vector<Ref<SceneObject>> _foundGameObject;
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
