#pragma once

#include <vector>

#include "client/init/initializable.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// What a run of an initialiser template waits for. Asked once a frame, it drops each object that
/// has finished or failed, and waits on while any is left.
class WaitForInitialization final : public IWaitable {
 public:
  explicit WaitForInitialization(std::vector<Ref<IInitializable>> initializables)
      : _initializables(std::move(initializables)) {}

  bool KeepWaiting() override;

 private:
  std::vector<Ref<IInitializable>> _initializables;
};

/// The root of an initialiser template. It creates the manager objects that it lists, initialises
/// every `IInitializable` on them, calls back when each has finished or failed, and destroys
/// itself. A manager object that exists already is initialised again, not created twice.
class InitializableObjectManager final : public Behaviour {
 public:
  static void Describe(Fields<InitializableObjectManager>& fields);

  /// Runs the built-in template of that name; without one, calls back at once.
  static void InstantiateAndInitializeObjects(const std::string& templateName, bool didLogin,
                                              SceneObject* parent,
                                              Delegate<void()> instantiationComplete);

  /// A second run during the first replaces its callback.
  void InstantiateAndInitializeObjects(SceneObject* parent, bool didLogin,
                                       Delegate<void()> instantiationComplete);

  void SetObjects(std::vector<Ref<SceneObject>> templates) { _objects = std::move(templates); }

  /// Putting the object away ended the wait for good: the run waits on, for the same objects.
  void OnEnable() override;

 private:
  /// Waits until none is left to wait for, then calls back and destroys the template's instance.
  Routine CompleteWhenInitialized(Ref<WaitForInitialization> initializables);

  std::vector<Ref<SceneObject>> _objects;
  // Until set it is empty, and a call of an empty callback does nothing.
  Delegate<void()> _completeCallback;
  /// What the last run waits for, and the routine that waits, from the run's start until its
  /// callback.
  Ref<WaitForInitialization> _waiting;
  RoutineHandle _wait;
  bool _underWay = false;
};

}  // namespace Tarnix::Core
