#include "client/init/initializable_object_manager.h"

#include "base/format.h"
#include "base/log.h"
#include "base/type_name.h"
#include "core/scene/game_object_extensions.h"
#include "engine/content/resources.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

REGISTER_TYPE(InitializableObjectManager);

void InitializableObjectManager::Describe(Fields<InitializableObjectManager>& fields) {
  fields.Optional("objects", &InitializableObjectManager::_objects);
}

void InitializableObjectManager::InstantiateAndInitializeObjects(
    const std::string& templateName, bool didLogin, SceneObject* parent,
    Delegate<void()> instantiationComplete) {
  const Ref<SceneObject> original = Resources::Load<SceneObject>(templateName);
  if (!original) {
    instantiationComplete();
    return;
  }

  const Ref<SceneObject> instance = GameObjectExtensions::FindOrInstantiate(*original);
  ComponentExtensions::GetOrAddComponent<InitializableObjectManager>(*instance)
      ->InstantiateAndInitializeObjects(parent, didLogin, std::move(instantiationComplete));
}

void InitializableObjectManager::InstantiateAndInitializeObjects(
    SceneObject* parent, bool didLogin, Delegate<void()> instantiationComplete) {
  _completeCallback = std::move(instantiationComplete);

  std::vector<Ref<IInitializable>> initializables;
  for (const Ref<SceneObject>& original : _objects) {
    const Ref<SceneObject> instance = GameObjectExtensions::FindOrInstantiate(*original);
    instance->SetName(original->Name());
    instance->SetParent(parent);
    const auto found = instance->GetComponentsInChildren<IInitializable>();
    initializables.insert(initializables.end(), found.begin(), found.end());
  }

  // An object whose start throws has failed: it is logged and left out of the wait, as one that
  // reports its failure is, and the others start all the same. Whoever needs that object finds it
  // uninitialised and says so, where a throw let out of here would stop the run for good.
  std::vector<Ref<IInitializable>> waiting;
  waiting.reserve(initializables.size());
  for (const Ref<IInitializable>& each : initializables) {
    IInitializable& initializable = *each;
    const std::string type = TypeName(typeid(initializable));
    CrashReporterController::Instance()->LeaveBreadcrumb(
        Format("Initializing {0}. Did login? {1}", type, didLogin));
    const bool started = Log::Guard(Format("initializing {0}", type), [&] {
      if (didLogin) {
        initializable.Initialize();
      } else {
        initializable.InitializeBeforeLogin();
      }
    });
    if (started) waiting.push_back(each);
  }

  _waiting = New<WaitForInitialization>(std::move(waiting));
  _underWay = true;
  _wait = StartRoutine(CompleteWhenInitialized(_waiting));
}

void InitializableObjectManager::OnEnable() {
  if (_underWay && !_wait.IsRunning()) _wait = StartRoutine(CompleteWhenInitialized(_waiting));
}

bool WaitForInitialization::KeepWaiting() {
  for (size_t i = _initializables.size(); i-- > 0;) {
    if (HasFinishedOrFailed(_initializables[i])) _initializables.erase(_initializables.begin() + i);
  }
  return !_initializables.empty();
}

Routine InitializableObjectManager::CompleteWhenInitialized(
    Ref<WaitForInitialization> initializables) {
  // Those that were done as soon as they were asked are seen at the end of this frame, rather than
  // a frame later; the rest are asked each frame until they are done or have failed.
  co_await WaitForEndOfFrame();
  co_await initializables;

  // Step aside first: a run that the callback starts must get an instance that isn't doomed.
  _underWay = false;
  _waiting = nullptr;
  const Delegate<void()> callback = std::exchange(_completeCallback, nullptr);
  Owner().SetName(Name() + " (finished)");
  Destroy(Owner());
  callback();
}

}  // namespace Tarnix::Core
