#include "core/lifecycle/application_lifecycle_utils.h"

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

}  // namespace

/// The component through which the engine's calls come in.
class ApplicationLifecycleManager final : public Singleton<ApplicationLifecycleManager> {
 public:
  void OnPause(bool paused) override {
    events->ApplicationWillPause.Invoke(paused);
    events->ApplicationPause.Invoke(paused);
  }

  void OnFocus(bool hasFocus) override {
    events->ApplicationWillFocus.Invoke(hasFocus);
    events->ApplicationFocus.Invoke(hasFocus);
  }

  void OnQuit() override {
    events->isQuitting = true;
    events->ApplicationWillQuit.Invoke();
    events->ApplicationQuit.Invoke();
  }
};

namespace ApplicationLifecycleUtils {

void Initialize() {
  ApplicationLifecycleManager::Instance();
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
