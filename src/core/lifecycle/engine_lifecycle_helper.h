#pragma once

#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {

/// Turns the engine's frame callbacks into events for plain objects. Registering works at any time
/// and follows the rules of `QzEvent`. The start-up scene carries the component, on a root object
/// of its own, which it keeps across scene loads.
class EngineLifecycleHelper final : public Behaviour {
 public:
  static void Describe(Fields<EngineLifecycleHelper>& fields);

  /// Starts passing scene loads on. Waking does this.
  static void Initialize();

  static void RegisterForUpdate(Delegate<void()> callback);
  static void UnregisterForUpdate(const Delegate<void()>& callback);
  static void RegisterForLateUpdate(Delegate<void()> callback);
  static void UnregisterForLateUpdate(const Delegate<void()>& callback);
  static void RegisterForFixedUpdate(Delegate<void()> callback);
  static void UnregisterForFixedUpdate(const Delegate<void()>& callback);
  static void RegisterForSceneLoaded(Delegate<void(Scene&, LoadMode)> callback);
  static void UnRegisterForSceneLoaded(const Delegate<void(Scene&, LoadMode)>& callback);

  // The same as in `ApplicationLifecycleUtils`.
  static void RegisterForApplicationWillPause(Delegate<void(bool)> callback);
  static void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback);
  static void RegisterForApplicationWillQuit(Delegate<void()> callback);
  static void UnregisterForApplicationWillQuit(const Delegate<void()>& callback);
  static void RegisterForApplicationQuit(Delegate<void()> callback);
  static void UnregisterForApplicationQuit(const Delegate<void()>& callback);

  // Named notifications from the device bridge. A handler must be bound to an object.
  static void RegisterForPluginCallback(const std::string& pluginCallback,
                                        Delegate<void()> functionToCall);
  static void UnregisterForPluginCallback(const std::string& pluginCallback,
                                          const Delegate<void()>& functionToCall);
  /// The bridge sends this as a message to the object called `GameObjectName`.
  void HandlePluginCallback(const std::string& pluginCallbackName);

  /// Empty until the component has woken.
  static const std::string& GameObjectName();
  static void SetGameObjectName(std::string name);

  void OnWake() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnFixedStep() override;

 private:
  // Class-wide, so that registering works before any instance exists, and kept across scene loads.
  static inline Static<QzEvent<>> _onUpdateEvent;
  static inline Static<QzEvent<>> _onLateUpdateEvent;
  static inline Static<QzEvent<>> _onFixedUpdateEvent;
  static inline Static<QzEvent<Scene&, LoadMode>> _onSceneLoadedEvent;
  /// By callback name, each target and method once, in the order they came.
  static inline Static<OrderedMap<std::string, OrderedSet<Delegate<void()>>>> _callbacks;
  static inline Static<std::string> _gameObjectName;
  /// Whether scene loads are passed on yet.
  static inline Static<bool> _initialized;
  /// The one instance that raises the frame events; a second one stays still.
  static inline Static<Ref<EngineLifecycleHelper>> _dispatcher;
};

}  // namespace Tarnix::Core
