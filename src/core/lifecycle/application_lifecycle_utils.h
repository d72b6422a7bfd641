#pragma once

#include "base/delegate.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// Pause, focus and quit for objects that the engine doesn't call. Every handler of a "will" event
/// runs before the first handler of the event itself. Registering works at any time; the events
/// begin with `Initialize`.
class ApplicationLifecycleUtils final {
 public:
  ApplicationLifecycleUtils() = delete;

  /// The engine component whose calls raise the events (in the source file beside this one).
  class ApplicationLifecycleManager;

  static void Initialize();
  /// The component through which the engine's calls come in, or null before `Initialize`. It lasts
  /// as long as the program: a restart after a connection error keeps it.
  static Ref<Behaviour> Manager();

  /// True from the first will-quit handler on.
  static bool IsQuitting();

  // The argument is true when going to the background, and false when coming back.
  static void RegisterForApplicationWillPause(Delegate<void(bool)> callback);
  static void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback);
  static void RegisterForApplicationPause(Delegate<void(bool)> callback);
  static void UnregisterForApplicationPause(const Delegate<void(bool)>& callback);

  // The argument is whether the application has the focus.
  static void RegisterForApplicationWillFocus(Delegate<void(bool)> callback);
  static void UnregisterForApplicationWillFocus(const Delegate<void(bool)>& callback);
  static void RegisterForApplicationFocus(Delegate<void(bool)> callback);
  static void UnregisterForApplicationFocus(const Delegate<void(bool)>& callback);

  static void RegisterForApplicationWillQuit(Delegate<void()> callback);
  static void UnregisterForApplicationWillQuit(const Delegate<void()>& callback);
  static void RegisterForApplicationQuit(Delegate<void()> callback);
  static void UnregisterForApplicationQuit(const Delegate<void()>& callback);
};

}  // namespace Tarnix::Core
