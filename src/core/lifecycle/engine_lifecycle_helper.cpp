/*
 * Carries engine signals to subscribers through class-wide state, so a subscriber needs no
 * component of its own. Frame, late frame and fixed step arrive at the one waking component, which
 * raises the matching static event. Scene loads come from `Scenes::Loaded` through a handler that
 * `Initialize` adds once. Plugin notifications are looked up by name and run each handler
 * registered under it. The application pause and quit calls keep nothing here and pass straight on
 * to `ApplicationLifecycleUtils`.
 */
#include "core/lifecycle/engine_lifecycle_helper.h"

#include "base/log.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Core {
namespace {

/// One subscriber that throws must not stop the others, which would then miss every frame after.
void RaiseFrameEvent(QzEvent<>& event, std::string_view where) {
  event.InvokeEach([where](const std::exception& error) { Log::Exception(error, where); });
}

// Runs ahead of any access to the callback map, so a rejected handler leaves the map untouched.
void RequireTarget(const Delegate<void()>& callback) {
  if (!callback.Target()) throw ArgumentError("A plugin callback must be bound to an object.");
}

}  // namespace

REGISTER_TYPE(EngineLifecycleHelper);

// The method is published under its text name, which is what a message from the bridge refers to.
// Renaming the method means keeping this string in step with what the bridge sends.
void EngineLifecycleHelper::Describe(Fields<EngineLifecycleHelper>& fields) {
  fields.Method("HandlePluginCallback", &EngineLifecycleHelper::HandlePluginCallback);
}

void EngineLifecycleHelper::Initialize() {
  // The exchange sets the flag and yields its old value in one step. A second call leaves here;
  // without that, each scene load would reach every subscriber twice.
  if (std::exchange(*_initialized, true)) return;
  Scenes::Loaded() += [](Scene& scene, LoadMode mode) {
    // The handler captures nothing and uses only the static event, so it doesn't depend on the
    // component that happened to call `Initialize`.
    _onSceneLoadedEvent->InvokeEach(
        [](const std::exception& error) { Log::Exception(error, "a handler of a scene load"); },
        scene, mode);
  };
}

void EngineLifecycleHelper::OnWake() {
  // The start-up scene can be loaded again while the first one's dispatcher lives on.
  if (*_dispatcher && !(*_dispatcher)->Owner().IsDoomed()) {
    // The newcomer gives up before it touches the shared state, so the dispatcher and the recorded
    // name stay those of the first. Were both to run, every frame event would be raised twice per
    // frame. A dispatcher whose owner is doomed doesn't count, and is replaced below.
    SetEnabled(false);
    return;
  }
  *_dispatcher = this;
  Scenes::KeepAcrossLoads(Owner());
  SetGameObjectName(Name());
  Initialize();
}

void EngineLifecycleHelper::OnFrame() {
  RaiseFrameEvent(*_onUpdateEvent, "a handler of the frame");
}

void EngineLifecycleHelper::OnLateFrame() {
  RaiseFrameEvent(*_onLateUpdateEvent, "a handler of the late frame");
}

void EngineLifecycleHelper::OnFixedStep() {
  RaiseFrameEvent(*_onFixedUpdateEvent, "a handler of the fixed step");
}

void EngineLifecycleHelper::RegisterForUpdate(Delegate<void()> callback) {
  *_onUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForUpdate(const Delegate<void()>& callback) {
  *_onUpdateEvent -= callback;
}

void EngineLifecycleHelper::RegisterForLateUpdate(Delegate<void()> callback) {
  *_onLateUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForLateUpdate(const Delegate<void()>& callback) {
  *_onLateUpdateEvent -= callback;
}

void EngineLifecycleHelper::RegisterForFixedUpdate(Delegate<void()> callback) {
  *_onFixedUpdateEvent += std::move(callback);
}

void EngineLifecycleHelper::UnregisterForFixedUpdate(const Delegate<void()>& callback) {
  *_onFixedUpdateEvent -= callback;
}

// Handlers may be added before `Initialize` has run. They wait in the event and hear the loads
// that come after it.
void EngineLifecycleHelper::RegisterForSceneLoaded(Delegate<void(Scene&, LoadMode)> callback) {
  *_onSceneLoadedEvent += std::move(callback);
}

void EngineLifecycleHelper::UnRegisterForSceneLoaded(
    const Delegate<void(Scene&, LoadMode)>& callback) {
  *_onSceneLoadedEvent -= callback;
}

// This and the five methods below share their subscriptions with `ApplicationLifecycleUtils`, so a
// handler added through one class can be removed through the other.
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
  (*_callbacks)[pluginCallback].Add(std::move(functionToCall));
}

void EngineLifecycleHelper::UnregisterForPluginCallback(const std::string& pluginCallback,
                                                        const Delegate<void()>& functionToCall) {
  RequireTarget(functionToCall);
  (*_callbacks)[pluginCallback].Remove(functionToCall);
}

void EngineLifecycleHelper::HandlePluginCallback(const std::string& pluginCallbackName) {
  // This walks a copy, so a callback may register or unregister. A callback's error is its own:
  // the others still hear.
  for (const auto& callback : _callbacks->GetOr(pluginCallbackName)) {
    Log::Guard("a plugin callback", [&] { callback(); });
  }
}

const std::string& EngineLifecycleHelper::GameObjectName() {
  return *_gameObjectName;
}

// Only records the name and renames no scene object. A caller must pass the name the object really
// has, or the bridge's messages, which are addressed by it, won't arrive.
void EngineLifecycleHelper::SetGameObjectName(std::string name) {
  *_gameObjectName = std::move(name);
}

}  // namespace Tarnix::Core
