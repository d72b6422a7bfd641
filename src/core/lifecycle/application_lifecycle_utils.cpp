#include "core/lifecycle/application_lifecycle_utils.h"

#include "base/log.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {
namespace {

struct LifecycleEvents {
  QzEvent<bool> ApplicationWillPause;
  QzEvent<bool> ApplicationPause;
  QzEvent<bool> ApplicationWillFocus;
  QzEvent<bool> ApplicationFocus;
  QzEvent<> ApplicationWillQuit;
  QzEvent<> ApplicationQuit;
  bool isQuitting = false;
};

Static<LifecycleEvents> events;

/// A handler that throws must not keep the others from hearing, nor the event after it from
/// coming: the queue's flush on pause and on quit is among them, and what it holds would be lost.
template <class... Args>
void Raise(QzEvent<Args...>& event, std::string_view where, Args... args) {
  event.InvokeEach([where](const std::exception& error) { Log::Exception(error, where); }, args...);
}

}  // namespace

/// The component through which the engine's calls come in.
class ApplicationLifecycleManager final : public Singleton<ApplicationLifecycleManager> {
 public:
  void OnPause(bool paused) override {
    Raise(events->ApplicationWillPause, "a handler of the will-pause", paused);
    Raise(events->ApplicationPause, "a handler of the pause", paused);
  }

  void OnFocus(bool hasFocus) override {
    Raise(events->ApplicationWillFocus, "a handler of the will-focus", hasFocus);
    Raise(events->ApplicationFocus, "a handler of the focus", hasFocus);
  }

  void OnQuit() override {
    events->isQuitting = true;
    Raise(events->ApplicationWillQuit, "a handler of the will-quit");
    Raise(events->ApplicationQuit, "a handler of the quit");
  }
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
  // Destroy hooks ask this while the scenes are going, when nothing may be created any more.
  if (!events->isQuitting) Initialize();
  return events->isQuitting;
}

void RegisterForApplicationWillPause(Delegate<void(bool)> callback) {
  events->ApplicationWillPause += std::move(callback);
}

void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback) {
  events->ApplicationWillPause -= callback;
}

void RegisterForApplicationPause(Delegate<void(bool)> callback) {
  events->ApplicationPause += std::move(callback);
}

void UnregisterForApplicationPause(const Delegate<void(bool)>& callback) {
  events->ApplicationPause -= callback;
}

void RegisterForApplicationWillFocus(Delegate<void(bool)> callback) {
  events->ApplicationWillFocus += std::move(callback);
}

void UnregisterForApplicationWillFocus(const Delegate<void(bool)>& callback) {
  events->ApplicationWillFocus -= callback;
}

void RegisterForApplicationFocus(Delegate<void(bool)> callback) {
  events->ApplicationFocus += std::move(callback);
}

void UnregisterForApplicationFocus(const Delegate<void(bool)>& callback) {
  events->ApplicationFocus -= callback;
}

void RegisterForApplicationWillQuit(Delegate<void()> callback) {
  events->ApplicationWillQuit += std::move(callback);
}

void UnregisterForApplicationWillQuit(const Delegate<void()>& callback) {
  events->ApplicationWillQuit -= callback;
}

void RegisterForApplicationQuit(Delegate<void()> callback) {
  events->ApplicationQuit += std::move(callback);
}

void UnregisterForApplicationQuit(const Delegate<void()>& callback) {
  events->ApplicationQuit -= callback;
}

}  // namespace ApplicationLifecycleUtils
}  // namespace Tarnix::Core
