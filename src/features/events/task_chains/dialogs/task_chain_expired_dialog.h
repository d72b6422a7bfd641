/*
 * Declares a dialog controller that is itself the source of two progress numbers and the receiver
 * of the close tap, each through a small interface of its own, so that a view can be written
 * against the interfaces without knowing the controller.
 */
#pragma once

#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game::TaskChain {

// Object is a virtual base, so a class that implements both interfaces holds one shared Object
// from them, not two.
class ITaskChainExpiredViewDataSource : public virtual Object {
 public:
  virtual int EventProgress() const = 0;
  virtual int EventTarget() const = 0;
};

class ITaskChainExpiredViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
};

/// Tells the player how far they got in a chain that has ended.
class TaskChainExpiredViewController final : public UI::DialogController,
                                             public ITaskChainExpiredViewDataSource,
                                             public ITaskChainExpiredViewDelegate {
 public:
  static constexpr char kPrefabName[] = "task_chain_expired_dialog";

  explicit TaskChainExpiredViewController(Ref<LimitedTimeEvents::ILimitedTimeEvent> event);
  /// Dropped while waiting only when a round begins.
  static void Present(const Ref<TaskChainExpiredViewController>& controller,
                      UI::ViewPresentation presentation);

  int EventProgress() const override;
  int EventTarget() const override;
  void HandleCloseButtonPressed() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;

  // Taken once at construction; no member here replaces it.
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
};

}  // namespace Tarnix::Game::TaskChain
