#pragma once

#include <cstdint>
#include <string>

#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "features/events/limited_time_event_manager.h"

namespace Tarnix {
class CanvasGroup;
class SceneObject;
}  // namespace Tarnix

namespace Tarnix::Core {
class IPrefabLoadRequest;
}

namespace Tarnix::Game::TaskChain {

class TaskChainHUDIconView;

class ITaskChainHUDIconViewDataSource : public virtual Object {
 public:
  virtual std::string TaskImage() const = 0;
  virtual int TaskProgress() const = 0;
  virtual int TaskTarget() const = 0;
  virtual int64_t EventTimeRemaining() const = 0;
  /// False once the whole chain is done.
  virtual bool ShouldShowTaskProgress() const = 0;
};

class ITaskChainHUDIconViewDelegate : public virtual Object {
 public:
  virtual void HandleIconPressed() = 0;
};

/// The chain's icon in the tray of events: the time left and the current task's picture and
/// progress, or a finished look. A tap goes to the event.
class TaskChainHUDIconViewController final : public ITaskChainHUDIconViewDataSource,
                                             public ITaskChainHUDIconViewDelegate {
 public:
  static constexpr char kPrefabName[] = "task_chain_hud_view";

  std::string TaskImage() const override;
  int TaskProgress() const override;
  int TaskTarget() const override;
  int64_t EventTimeRemaining() const override;
  bool ShouldShowTaskProgress() const override;
  void HandleIconPressed() override;

  const Ref<LimitedTimeEvents::ILimitedTimeEvent>& LimitedTimeEvent() const { return _event; }
  void SetLimitedTimeEvent(Ref<LimitedTimeEvents::ILimitedTimeEvent> event) {
    _event = std::move(event);
  }
  /// Loads the icon under `parent`.
  void Present(SceneObject& parent);
  void Refresh();
  void Dismiss();
  /// Empty until the view has loaded.
  Ref<CanvasGroup> GetCanvasGroup() const;
  /// The tray rebuilds its items when this is raised.
  Core::QzEvent<>& OnForceUpdate() { return _onForceUpdate; }

 private:
  void OnLoaded(const Ref<SceneObject>& icon);
  void HandleCurrentTaskRefreshed();

  Ref<Core::IPrefabLoadRequest> _load;
  Ref<TaskChainHUDIconView> _view;
  Core::QzEvent<> _onForceUpdate;
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
  Subscription _taskRefreshed;
};

}  // namespace Tarnix::Game::TaskChain
