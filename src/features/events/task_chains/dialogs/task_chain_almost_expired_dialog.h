#pragma once

#include <cstdint>

#include "features/events/task_chains/task_chain_dialog_support.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class ITaskChainAlmostExpiredViewDataSource : public virtual Object {
 public:
  virtual int64_t EventTimeRemaining() const = 0;
  virtual int EventProgress() const = 0;
  virtual int EventTarget() const = 0;
};

class ITaskChainAlmostExpiredViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayButtonPressed() = 0;
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandleCountdownComplete() = 0;
  /// Fills the row with the chain's grand prize.
  virtual void PresentGrandPrizeRewardItemViewList(
      Game::RewardItemViewList& grandPrizeRewardItemViewList) = 0;
};

/// Tells the player that the chain ends soon, how far they are, and what the grand prize is.
class TaskChainAlmostExpiredViewController final
    : public TaskChainNoticeController<ITaskChainAlmostExpiredViewDataSource,
                                       ITaskChainAlmostExpiredViewDelegate> {
 public:
  static constexpr char kPrefabName[] = "task_chain_almost_expired_dialog";

  explicit TaskChainAlmostExpiredViewController(Ref<LimitedTimeEvents::ILimitedTimeEvent> event);
  /// Dropped while waiting when the event ends or a round begins.
  static void Present(const Ref<TaskChainAlmostExpiredViewController>& controller,
                      UI::ViewPresentation presentation);

  int EventProgress() const override;
  int EventTarget() const override;
  /// Opens the chain while the event still runs.
  void HandlePlayButtonPressed() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
};

}  // namespace Tarnix::Game::TaskChain
