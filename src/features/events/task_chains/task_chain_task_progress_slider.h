#pragma once

#include <optional>

#include "game_data/events/event_bus.h"
#include "game_data/events/round_events.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::TaskChain {

class ITaskChainTaskProgressSliderViewDelegate : public virtual Object {
 public:
  virtual void HandleSliderPressed() = 0;
};

/// A small banner that shows a task's progress after a game event moved it; it goes when tapped,
/// after a while, or when a round begins, so that it never covers the cards. Shows nothing for a
/// task that completed while it waited.
class TaskChainTaskProgressSliderViewController final
    : public UI::DialogPresenter<UI::ReusableView>,
      public ITaskChainTaskProgressSliderViewDelegate,
      public Events::IEventListener<Events::BingoGameBeginEvent> {
 public:
  static constexpr char kPrefabName[] = "task_chain_task_progress_slider_view";

  /// The manager's current task when no index is given.
  explicit TaskChainTaskProgressSliderViewController(std::optional<int> taskIndex = {});
  /// At most one waits in the queue; it is dropped when its event ends or a round begins.
  static void Present(const Ref<TaskChainTaskProgressSliderViewController>& controller,
                      UI::ViewPresentation presentation);

  int TaskIndex() const { return _taskIndex; }
  void HandleSliderPressed() override;
  void OnEventReceived(const Events::BingoGameBeginEvent&) override { Dismiss(); }
  void AttachToEvents() override;

 private:
  void OnDismissed() override { _listening.Reset(); }
  void OnViewCreated(UI::ReusableView& view) override;

  int _taskIndex;
  Subscription _listening;  // while its view is out
};

}  // namespace Tarnix::Game::TaskChain
