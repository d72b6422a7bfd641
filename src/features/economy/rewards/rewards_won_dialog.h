#pragma once

#include "features/economy/rewards/reward_item_view_list.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {}

namespace Tarnix::Rewards {

class IRewardsWonViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
};

class IRewardsWonViewDelegate : public virtual Object {
 public:
  virtual void PresentRewardItemViewList(Game::RewardItemViewList& list) = 0;
  virtual void OnCollectPressed() = 0;
};

struct RewardsWonViewConfig {
  Ref<IRewardsWonViewDataSource> DataSource;
  Ref<IRewardsWonViewDelegate> Delegate;
};

class RewardsWonView final : public Behaviour, public UI::IConfigurable<RewardsWonViewConfig> {
 public:
  static void Describe(Fields<RewardsWonView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  void Configure(const RewardsWonViewConfig& config) override;
  void OnCollectPressed() {
    if (_delegate) _delegate->OnCollectPressed();
  }

 private:
  Ref<UI::FontController> _headerLabel;
  Ref<Game::RewardItemViewList> _rewardList;
  Ref<IRewardsWonViewDelegate> _delegate;
};

/// Shows what the player has just won, once. Granting it is the caller's business.
/// `Dismiss` before the dialog has loaded cancels it, and the callback never runs.
class RewardsWonViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                       public IRewardsWonViewDataSource,
                                       public IRewardsWonViewDelegate {
 public:
  static constexpr char kViewPrefabName[] = "rewards_won_dialog";

  RewardsWonViewController(std::string headerText, RewardList rewards,
                           Delegate<void()> onDismissCallback = nullptr);

  std::string HeaderText() const override { return _headerText; }
  void PresentRewardItemViewList(Game::RewardItemViewList& list) override;
  void OnCollectPressed() override { Dismiss(); }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  std::string _headerText;
  RewardList _rewards;
  Delegate<void()> _onDismissCallback;
};

}  // namespace Tarnix::Rewards
