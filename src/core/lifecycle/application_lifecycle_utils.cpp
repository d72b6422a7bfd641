#include "core/lifecycle/application_lifecycle_utils.h"

#include "base/log.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {
namespace {

/// A handler that throws must not keep the others from hearing, nor the event after it from
/// coming: the queue's flush on pause and on quit is among them, and what it holds would be lost.
template <class... Args>
void Raise(QzEvent<Args...>& event, std::string_view where, Args... args) {
  event.InvokeEach([where](const std::exception& error) { Log::Exception(error, where); }, args...);
}

}  // namespace

/// The component through which the engine's calls come in. Its events are class-wide, so that
/// registering works before it exists.
class ApplicationLifecycleManager final : public Singleton<ApplicationLifecycleManager> {
 public:
  static inline Static<QzEvent<bool>> ApplicationWillPause;
  static inline Static<QzEvent<bool>> ApplicationPause;
  static inline Static<QzEvent<bool>> ApplicationWillFocus;
  static inline Static<QzEvent<bool>> ApplicationFocus;
  static inline Static<QzEvent<>> ApplicationWillQuit;
  static inline Static<QzEvent<>> ApplicationQuit;

  /// Set when quitting begins, and never cleared.
  bool isQuitting = false;

  /// Whether quitting has begun, also once the scenes have taken the manager with them, when
  /// nothing may be made any more: destroy hooks ask it then.
  static bool HasBegunQuitting() { return *_hasBegunQuitting; }

  void Initialize() {}

  void OnPause(bool paused) override {
    Raise(*ApplicationWillPause, "a handler of the will-pause", paused);
    Raise(*ApplicationPause, "a handler of the pause", paused);
  }

  void OnFocus(bool hasFocus) override {
    Raise(*ApplicationWillFocus, "a handler of the will-focus", hasFocus);
    Raise(*ApplicationFocus, "a handler of the focus", hasFocus);
  }

  void OnQuit() override {
    isQuitting = true;
    *_hasBegunQuitting = true;
    Raise(*ApplicationWillQuit, "a handler of the will-quit");
    Raise(*ApplicationQuit, "a handler of the quit");
  }

 private:
  static inline Static<bool> _hasBegunQuitting;
};

namespace ApplicationLifecycleUtils {

void Initialize() {
  ApplicationLifecycleManager::Instance();
}

Ref<Behaviour> Manager() {
  if (!ApplicationLifecycleManager::IsInstantiated()) return nullptr;
  return ApplicationLifecycleManager::Instance();
}

bool IsQuitting() {
  if (ApplicationLifecycleManager::HasBegunQuitting()) return true;
  return ApplicationLifecycleManager::Instance()->isQuitting;
}

void RegisterForApplicationWillPause(Delegate<void(bool)> callback) {
  *ApplicationLifecycleManager::ApplicationWillPause += std::move(callback);
}

void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback) {
  *ApplicationLifecycleManager::ApplicationWillPause -= callback;
}

void RegisterForApplicationPause(Delegate<void(bool)> callback) {
  *ApplicationLifecycleManager::ApplicationPause += std::move(callback);
}

void UnregisterForApplicationPause(const Delegate<void(bool)>& callback) {
  *ApplicationLifecycleManager::ApplicationPause -= callback;
}

void RegisterForApplicationWillFocus(Delegate<void(bool)> callback) {
  *ApplicationLifecycleManager::ApplicationWillFocus += std::move(callback);
}

void UnregisterForApplicationWillFocus(const Delegate<void(bool)>& callback) {
  *ApplicationLifecycleManager::ApplicationWillFocus -= callback;
}

void RegisterForApplicationFocus(Delegate<void(bool)> callback) {
  *ApplicationLifecycleManager::ApplicationFocus += std::move(callback);
}

void UnregisterForApplicationFocus(const Delegate<void(bool)>& callback) {
  *ApplicationLifecycleManager::ApplicationFocus -= callback;
}

void RegisterForApplicationWillQuit(Delegate<void()> callback) {
  *ApplicationLifecycleManager::ApplicationWillQuit += std::move(callback);
}

void UnregisterForApplicationWillQuit(const Delegate<void()>& callback) {
  *ApplicationLifecycleManager::ApplicationWillQuit -= callback;
}

void RegisterForApplicationQuit(Delegate<void()> callback) {
  *ApplicationLifecycleManager::ApplicationQuit += std::move(callback);
}

void UnregisterForApplicationQuit(const Delegate<void()>& callback) {
  *ApplicationLifecycleManager::ApplicationQuit -= callback;
}

}  // namespace ApplicationLifecycleUtils
}  // namespace Tarnix::Core
