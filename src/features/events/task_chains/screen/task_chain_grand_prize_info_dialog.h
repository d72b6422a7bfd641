/*
 * Declares the info dialog's controller and the two interfaces its view talks to: one it reads
 * from, and one it sends taps and fill requests to. The controller implements both, so the view
 * needs no knowledge of the manager behind the numbers. A showing runs from OnViewCreated, which
 * subscribes to the ended signal, to OnDismissed, which undoes that.
 */
#pragma once

#include "base/subscription.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class TaskChainTokenViewController;

class ITaskChainGrandPrizeInfoViewDataSource : public virtual Object {
 public:
  // Zero-based index of the current task; 0 when there is no manager.
  virtual int EventProgress() const = 0;
  // One less than the number of entries, the last being the prize itself.
  virtual int EventTarget() const = 0;
  virtual bool IsComplete() const = 0;
};

class ITaskChainGrandPrizeInfoViewDelegate : public virtual Object {
 public:
  virtual void PresentTaskChainToken(SceneObject& parent) = 0;
  virtual void HandleCloseButtonPressed() = 0;
  /// Fills the row with the chain's grand prize.
  virtual void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) = 0;
};

/// What the grand prize is and how far the chain is from it. Closes itself when the chain ends.
class TaskChainGrandPrizeInfoViewController final : public UI::DialogController,
                                                    public ITaskChainGrandPrizeInfoViewDataSource,
                                                    public ITaskChainGrandPrizeInfoViewDelegate {
 public:
  static constexpr char kPrefabName[] = "task_chain_grand_prize_info_dialog";

  TaskChainGrandPrizeInfoViewController();
  /// Refused while another waits or shows.
  static void Present(const Ref<TaskChainGrandPrizeInfoViewController>& controller,
                      UI::ViewPresentation presentation);

  int EventProgress() const override;
  int EventTarget() const override;
  bool IsComplete() const override;
  void PresentTaskChainToken(SceneObject& parent) override;
  void HandleCloseButtonPressed() override;
  void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  void HandleLimitedTimeEventEnded(int eventId);

  // Noted when the view is created and compared by id when an event ends.
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
  Ref<TaskChainTokenViewController> _token;
  // Assigning an empty one in OnDismissed ends the calls to HandleLimitedTimeEventEnded.
  Subscription _eventEnded;
};

}  // namespace Tarnix::Game::TaskChain
