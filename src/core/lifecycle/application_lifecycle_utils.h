#pragma once

#include "base/delegate.h"
#include "engine/forward.h"

/// Pause, focus and quit for objects that the engine doesn't call. Every handler of a "will" event
/// runs before the first handler of the event itself. Registering works at any time; the events
/// begin with `Initialize`.
namespace Tarnix::Core::ApplicationLifecycleUtils {

void Initialize();
/// The component through which the engine's calls come in, or null before `Initialize`. It lasts
/// as long as the program: a restart after a connection error keeps it.
Ref<Behaviour> Manager();

/// True from the first will-quit handler on.
bool IsQuitting();

// The argument is true when going to the background, and false when coming back.
void RegisterForApplicationWillPause(Delegate<void(bool)> callback);
void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback);
void RegisterForApplicationPause(Delegate<void(bool)> callback);
void UnregisterForApplicationPause(const Delegate<void(bool)>& callback);

// The argument is whether the application has the focus.
void RegisterForApplicationWillFocus(Delegate<void(bool)> callback);
void UnregisterForApplicationWillFocus(const Delegate<void(bool)>& callback);
void RegisterForApplicationFocus(Delegate<void(bool)> callback);
void UnregisterForApplicationFocus(const Delegate<void(bool)>& callback);

void RegisterForApplicationWillQuit(Delegate<void()> callback);
void UnregisterForApplicationWillQuit(const Delegate<void()>& callback);
void RegisterForApplicationQuit(Delegate<void()> callback);
void UnregisterForApplicationQuit(const Delegate<void()>& callback);

}  // namespace Tarnix::Core::ApplicationLifecycleUtils
