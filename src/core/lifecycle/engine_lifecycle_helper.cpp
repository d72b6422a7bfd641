#include "core/lifecycle/engine_lifecycle_helper.h"

#include "base/log.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Core {
namespace {

struct FrameEvents {
  QzEvent<> _onUpdateEvent;
  QzEvent<> _onLateUpdateEvent;
  QzEvent<> _onFixedUpdateEvent;
  QzEvent<Scene&, LoadMode> _onSceneLoadedEvent;
  OrderedMap<std::string, OrderedSet<Delegate<void()>>> _callbacks;
  std::string _gameObjectName;
  bool _initialized = false;
};

Static<FrameEvents> events;
Static<Ref<EngineLifecycleHelper>> dispatcher;

/// One subscriber that throws must not stop the others, which would then miss every frame after.
void RaiseFrameEvent(QzEvent<>& event, std::string_view where) {
  event.InvokeEach([where](const std::exception& error) { Log::Exception(error, where); });
}

void RequireTarget(const Delegate<void()>& callback) {
  if (!callback.Target()) throw ArgumentError("A plugin callback must be bound to an object.");
}

}  // namespace

REGISTER_TYPE(EngineLifecycleHelper);

void EngineLifecycleHelper::Describe(Fields<EngineLifecycleHelper>& fields) {
  fields.Method("HandlePluginCallback", &EngineLifecycleHelper::HandlePluginCallback);
}

void EngineLifecycleHelper::Initialize() {
  if (std::exchange(events->_initialized, true)) return;
  Scenes::Loaded() += [](Scene& scene, LoadMode mode) {
    events->_onSceneLoadedEvent.InvokeEach(
        [](const std::exception& error) { Log::Exception(error, "a handler of a scene load"); },
        scene, mode);
  };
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
  RaiseFrameEvent(events->_onUpdateEvent, "a handler of the frame");
}

void EngineLifecycleHelper::OnLateFrame() {
  RaiseFrameEvent(events->_onLateUpdateEvent, "a handler of the late frame");
}

void EngineLifecycleHelper::OnFixedStep() {
  RaiseFrameEvent(events->_onFixedUpdateEvent, "a handler of the fixed step");
}

void EngineLifecycleHelper::RegisterForUpdate(Delegate<void()> callback) {
  events->_onUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForUpdate(const Delegate<void()>& callback) {
  events->_onUpdateEvent -= callback;
}

void EngineLifecycleHelper::RegisterForLateUpdate(Delegate<void()> callback) {
  events->_onLateUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForLateUpdate(const Delegate<void()>& callback) {
  events->_onLateUpdateEvent -= callback;
}

void EngineLifecycleHelper::RegisterForFixedUpdate(Delegate<void()> callback) {
  events->_onFixedUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForFixedUpdate(const Delegate<void()>& callback) {
  events->_onFixedUpdateEvent -= callback;
}

void EngineLifecycleHelper::RegisterForSceneLoaded(Delegate<void(Scene&, LoadMode)> callback) {
  events->_onSceneLoadedEvent += std::move(callback);
}

void EngineLifecycleHelper::UnRegisterForSceneLoaded(
    const Delegate<void(Scene&, LoadMode)>& callback) {
  events->_onSceneLoadedEvent -= callback;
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
  events->_callbacks[pluginCallback].Add(std::move(functionToCall));
}

void EngineLifecycleHelper::UnregisterForPluginCallback(const std::string& pluginCallback,
                                                        const Delegate<void()>& functionToCall) {
  RequireTarget(functionToCall);
  events->_callbacks[pluginCallback].Remove(functionToCall);
}

void EngineLifecycleHelper::HandlePluginCallback(const std::string& pluginCallbackName) {
  // This walks a copy, so a callback may register or unregister. A callback's error is its own:
  // the others still hear.
  for (const auto& callback : events->_callbacks.GetOr(pluginCallbackName)) {
    Log::Guard("a plugin callback", [&] { callback(); });
  }
}

const std::string& EngineLifecycleHelper::GameObjectName() {
  return events->_gameObjectName;
}

void EngineLifecycleHelper::SetGameObjectName(std::string name) {
  events->_gameObjectName = std::move(name);
}

}  // namespace Tarnix::Core
