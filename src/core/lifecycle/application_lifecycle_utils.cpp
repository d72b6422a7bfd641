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
class ApplicationLifecycleUtils::ApplicationLifecycleManager final
    : public Singleton<ApplicationLifecycleManager> {
 public:
  using OuterClass = ApplicationLifecycleUtils;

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

using LifecycleManager = ApplicationLifecycleUtils::ApplicationLifecycleManager;

void ApplicationLifecycleUtils::Initialize() {
  LifecycleManager::Instance();
}

Ref<Behaviour> ApplicationLifecycleUtils::Manager() {
  if (!LifecycleManager::IsInstantiated()) return nullptr;
  return LifecycleManager::Instance();
}

bool ApplicationLifecycleUtils::IsQuitting() {
  if (LifecycleManager::HasBegunQuitting()) return true;
  return LifecycleManager::Instance()->isQuitting;
}

void ApplicationLifecycleUtils::RegisterForApplicationWillPause(Delegate<void(bool)> callback) {
  *LifecycleManager::ApplicationWillPause += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationWillPause(
    const Delegate<void(bool)>& callback) {
  *LifecycleManager::ApplicationWillPause -= callback;
}

void ApplicationLifecycleUtils::RegisterForApplicationPause(Delegate<void(bool)> callback) {
  *LifecycleManager::ApplicationPause += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationPause(
    const Delegate<void(bool)>& callback) {
  *LifecycleManager::ApplicationPause -= callback;
}

void ApplicationLifecycleUtils::RegisterForApplicationWillFocus(Delegate<void(bool)> callback) {
  *LifecycleManager::ApplicationWillFocus += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationWillFocus(
    const Delegate<void(bool)>& callback) {
  *LifecycleManager::ApplicationWillFocus -= callback;
}

void ApplicationLifecycleUtils::RegisterForApplicationFocus(Delegate<void(bool)> callback) {
  *LifecycleManager::ApplicationFocus += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationFocus(
    const Delegate<void(bool)>& callback) {
  *LifecycleManager::ApplicationFocus -= callback;
}

void ApplicationLifecycleUtils::RegisterForApplicationWillQuit(Delegate<void()> callback) {
  *LifecycleManager::ApplicationWillQuit += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationWillQuit(const Delegate<void()>& callback) {
  *LifecycleManager::ApplicationWillQuit -= callback;
}

void ApplicationLifecycleUtils::RegisterForApplicationQuit(Delegate<void()> callback) {
  *LifecycleManager::ApplicationQuit += std::move(callback);
}

void ApplicationLifecycleUtils::UnregisterForApplicationQuit(const Delegate<void()>& callback) {
  *LifecycleManager::ApplicationQuit -= callback;
}

}  // namespace Tarnix::Core
