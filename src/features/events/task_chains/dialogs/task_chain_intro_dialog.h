#pragma once

#include <cstdint>
#include <string>

#include "features/events/task_chains/task_chain_dialog_support.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class TaskChainTokenViewController;

class ITaskChainIntroViewDataSource : public virtual Object {
 public:
  /// Seconds; 0 once the event has ended, when the countdown closes the dialog at once.
  virtual int64_t EventTimeRemaining() const = 0;
  virtual std::string IntroText() const = 0;
  virtual std::string IntroImageName() const = 0;
};

class ITaskChainIntroViewDelegate : public virtual Object {
 public:
  virtual void PresentTaskChainToken(SceneObject& parent) = 0;
  virtual void HandlePlayButtonPressed() = 0;
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandleCountdownComplete() = 0;
  /// Fills the row with the chain's grand prize.
  virtual void PresentGrandPrizeRewardItemViewList(
      Game::RewardItemViewList& grandPrizeRewardItemViewList) = 0;
};

/// The first notice of a chain: its story, the time left, the grand prize and the token. Play
/// opens the chain.
class TaskChainIntroViewController final
    : public TaskChainNoticeController<ITaskChainIntroViewDataSource, ITaskChainIntroViewDelegate> {
 public:
  static constexpr char kPrefabName[] = "task_chain_intro_dialog";

  explicit TaskChainIntroViewController(Ref<LimitedTimeEvents::ILimitedTimeEvent> event);
  /// Dropped while waiting when the event ends or a round begins.
  static void Present(const Ref<TaskChainIntroViewController>& controller,
                      UI::ViewPresentation presentation);

  std::string IntroText() const override;
  std::string IntroImageName() const override;
  void PresentTaskChainToken(SceneObject& parent) override;
  void HandlePlayButtonPressed() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  Ref<TaskChainTokenViewController> _token;
};

}  // namespace Tarnix::Game::TaskChain
