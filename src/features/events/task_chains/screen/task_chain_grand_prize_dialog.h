#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game {
class TaskChainGrandPrizeView;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class TaskChainTokenViewController;

class ITaskChainGrandPrizeViewDataSource : public virtual Object {
 public:
  virtual std::string GrandPrizeText() const = 0;
  virtual std::optional<std::vector<std::string>> GrandPrizeImageNames() const = 0;
};

class ITaskChainGrandPrizeViewDelegate : public virtual Object {
 public:
  virtual void PresentTaskChainToken(SceneObject& parent) = 0;
  virtual void HandleOkayButtonPressed() = 0;
  /// Plays the collect animation; it grants nothing.
  virtual void HandleCollectButtonPressed() = 0;
  /// Fills the list with the grand prize's rewards.
  virtual void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) = 0;
};

/// The chain's grand prize, over the chain screen once the token has reached it. The screen
/// collects the prize when this closes; only Okay closes it.
class TaskChainGrandPrizeViewController final : public UI::DialogController,
                                                public ITaskChainGrandPrizeViewDataSource,
                                                public ITaskChainGrandPrizeViewDelegate {
 public:
  static constexpr char kPrefabName[] = "task_chain_grand_prize_dialog";

  explicit TaskChainGrandPrizeViewController(Delegate<void()> onDismiss = {});
  static void Present(const Ref<TaskChainGrandPrizeViewController>& controller,
                      UI::ViewPresentation presentation);

  std::string GrandPrizeText() const override;
  std::optional<std::vector<std::string>> GrandPrizeImageNames() const override;
  void PresentTaskChainToken(SceneObject& parent) override;
  void HandleOkayButtonPressed() override;
  void HandleCollectButtonPressed() override;
  void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  /// Only Okay closes it.
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;

  Delegate<void()> _onDismiss;
  Ref<TaskChainGrandPrizeView> _view;
  Ref<UI::Dialog> _dialog;
  Ref<TaskChainTokenViewController> _token;
};

}  // namespace Tarnix::Game::TaskChain
