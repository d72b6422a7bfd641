#include "core/lifecycle/application_lifecycle_utils.h"

#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {
namespace {

struct LifecycleEvents {
  QzEvent<bool> willPause;
  QzEvent<bool> pause;
  QzEvent<bool> willFocus;
  QzEvent<bool> focus;
  QzEvent<> willQuit;
  QzEvent<> quit;
  bool isQuitting = false;
};

Static<LifecycleEvents> events;

}  // namespace

/// The component through which the engine's calls come in.
class ApplicationLifecycleManager final : public Singleton<ApplicationLifecycleManager> {
 public:
  void OnPause(bool paused) override {
    events->willPause.Invoke(paused);
    events->pause.Invoke(paused);
  }

  void OnFocus(bool hasFocus) override {
    events->willFocus.Invoke(hasFocus);
    events->focus.Invoke(hasFocus);
  }

  void OnQuit() override {
    events->isQuitting = true;
    events->willQuit.Invoke();
    events->quit.Invoke();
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
  events->willPause += std::move(callback);
}

void UnregisterForApplicationWillPause(const Delegate<void(bool)>& callback) {
  events->willPause -= callback;
}

void RegisterForApplicationPause(Delegate<void(bool)> callback) {
  events->pause += std::move(callback);
}

void UnregisterForApplicationPause(const Delegate<void(bool)>& callback) {
  events->pause -= callback;
}

void RegisterForApplicationWillFocus(Delegate<void(bool)> callback) {
  events->willFocus += std::move(callback);
}

void UnregisterForApplicationWillFocus(const Delegate<void(bool)>& callback) {
  events->willFocus -= callback;
}

void RegisterForApplicationFocus(Delegate<void(bool)> callback) {
  events->focus += std::move(callback);
}

void UnregisterForApplicationFocus(const Delegate<void(bool)>& callback) {
  events->focus -= callback;
}

void RegisterForApplicationWillQuit(Delegate<void()> callback) {
  events->willQuit += std::move(callback);
}

void UnregisterForApplicationWillQuit(const Delegate<void()>& callback) {
  events->willQuit -= callback;
}

void RegisterForApplicationQuit(Delegate<void()> callback) {
  events->quit += std::move(callback);
}

void UnregisterForApplicationQuit(const Delegate<void()>& callback) {
  events->quit -= callback;
}

}  // namespace ApplicationLifecycleUtils
}  // namespace Tarnix::Core
