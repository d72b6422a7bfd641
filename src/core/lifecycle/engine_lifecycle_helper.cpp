#include "core/lifecycle/engine_lifecycle_helper.h"

#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Core {
namespace {

struct FrameEvents {
  QzEvent<> update;
  QzEvent<> lateUpdate;
  QzEvent<> fixedUpdate;
  QzEvent<Scene&, LoadMode> sceneLoaded;
  OrderedMap<std::string, OrderedSet<Delegate<void()>>> pluginCallbacks;
  std::string gameObjectName;
  bool isInitialized = false;
};

Static<FrameEvents> events;
Static<Ref<EngineLifecycleHelper>> dispatcher;

void RequireTarget(const Delegate<void()>& callback) {
  if (!callback.Target()) throw ArgumentError("A plugin callback must be bound to an object.");
}

}  // namespace

REGISTER_TYPE(EngineLifecycleHelper);

void EngineLifecycleHelper::Describe(Fields<EngineLifecycleHelper>& fields) {
  fields.Method("HandlePluginCallback", &EngineLifecycleHelper::HandlePluginCallback);
}

void EngineLifecycleHelper::Initialize() {
  if (std::exchange(events->isInitialized, true)) return;
  Scenes::Loaded() += [](Scene& scene, LoadMode mode) { events->sceneLoaded.Invoke(scene, mode); };
}

void EngineLifecycleHelper::OnWake() {
  // The start-up scene can be loaded again while the first one's dispatcher lives on.
  if (*dispatcher && !(*dispatcher)->Owner().IsDoomed()) {
    SetEnabled(false);
    return;
  }
  *dispatcher = this;
  Scenes::KeepAcrossLoads(Owner());
  SetGameObjectName(Name());
  Initialize();
}

void EngineLifecycleHelper::OnFrame() {
  events->update.Invoke();
}

void EngineLifecycleHelper::OnLateFrame() {
  events->lateUpdate.Invoke();
}

void EngineLifecycleHelper::OnFixedStep() {
  events->fixedUpdate.Invoke();
}

void EngineLifecycleHelper::RegisterForUpdate(Delegate<void()> callback) {
  events->update += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForUpdate(const Delegate<void()>& callback) {
  events->update -= callback;
}

void EngineLifecycleHelper::RegisterForLateUpdate(Delegate<void()> callback) {
  events->lateUpdate += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForLateUpdate(const Delegate<void()>& callback) {
  events->lateUpdate -= callback;
}

void EngineLifecycleHelper::RegisterForFixedUpdate(Delegate<void()> callback) {
  events->fixedUpdate += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForFixedUpdate(const Delegate<void()>& callback) {
  events->fixedUpdate -= callback;
}

void EngineLifecycleHelper::RegisterForSceneLoaded(Delegate<void(Scene&, LoadMode)> callback) {
  events->sceneLoaded += std::move(callback);
}

void EngineLifecycleHelper::UnRegisterForSceneLoaded(
    const Delegate<void(Scene&, LoadMode)>& callback) {
  events->sceneLoaded -= callback;
}

void EngineLifecycleHelper::RegisterForApplicationWillPause(Delegate<void(bool)> callback) {
  ApplicationLifecycleUtils::RegisterForApplicationWillPause(std::move(callback));
}

void EngineLifecycleHelper::UnregisterForApplicationWillPause(
    const Delegate<void(bool)>& callback) {
  ApplicationLifecycleUtils::UnregisterForApplicationWillPause(callback);
}

void EngineLifecycleHelper::RegisterForApplicationWillQuit(Delegate<void()> callback) {
  ApplicationLifecycleUtils::RegisterForApplicationWillQuit(std::move(callback));
}

void EngineLifecycleHelper::UnregisterForApplicationWillQuit(const Delegate<void()>& callback) {
  ApplicationLifecycleUtils::UnregisterForApplicationWillQuit(callback);
}

void EngineLifecycleHelper::RegisterForApplicationQuit(Delegate<void()> callback) {
  ApplicationLifecycleUtils::RegisterForApplicationQuit(std::move(callback));
}

void EngineLifecycleHelper::UnregisterForApplicationQuit(const Delegate<void()>& callback) {
  ApplicationLifecycleUtils::UnregisterForApplicationQuit(callback);
}

void EngineLifecycleHelper::RegisterForPluginCallback(const std::string& pluginCallback,
                                                      Delegate<void()> functionToCall) {
  RequireTarget(functionToCall);
  events->pluginCallbacks[pluginCallback].Add(std::move(functionToCall));
}

void EngineLifecycleHelper::UnregisterForPluginCallback(const std::string& pluginCallback,
                                                        const Delegate<void()>& functionToCall) {
  RequireTarget(functionToCall);
  events->pluginCallbacks[pluginCallback].Remove(functionToCall);
}

void EngineLifecycleHelper::HandlePluginCallback(const std::string& pluginCallbackName) {
  // This walks a copy, so a callback may register or unregister.
  for (const auto& callback : events->pluginCallbacks.GetOr(pluginCallbackName)) callback();
}

const std::string& EngineLifecycleHelper::GameObjectName() {
  return events->gameObjectName;
}

void EngineLifecycleHelper::SetGameObjectName(std::string name) {
  events->gameObjectName = std::move(name);
}

}  // namespace Tarnix::Core
