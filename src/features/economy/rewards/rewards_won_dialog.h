#pragma once

#include "features/economy/rewards/reward_item_view_list.h"
#include "ui/presentation/present_view_request.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {
class ReusableDialog;
}

namespace Tarnix::Rewards {

class IRewardsWonViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
};

class IRewardsWonViewDelegate : public virtual Object {
 public:
  virtual void PresentRewardItemViewList(RewardItemViewList& list) = 0;
  virtual void OnCollectPressed() = 0;
};

struct RewardsWonViewConfig {
  Ref<IRewardsWonViewDataSource> DataSource;
  Ref<IRewardsWonViewDelegate> Delegate;
};

class RewardsWonView final : public Behaviour, public UI::IConfigurable<RewardsWonViewConfig> {
 public:
  static void Describe(Fields<RewardsWonView>& fields);

  void Configure(const RewardsWonViewConfig& config) override;
  void OnCollectPressed() { _delegate->OnCollectPressed(); }

 private:
  Ref<UI::FontController> _headerLabel;
  Ref<RewardItemViewList> _rewardList;
  Ref<IRewardsWonViewDelegate> _delegate;
};

/// Shows what the player has just won, once. Granting it is the caller's business.
class RewardsWonViewController final : public IRewardsWonViewDataSource,
                                       public IRewardsWonViewDelegate,
                                       public UI::IViewDismissSubscriber {
 public:
  static void Present(const Ref<RewardsWonViewController>& controller, UI::ViewPresentation mode);

  RewardsWonViewController(std::string headerText, RewardList rewards,
                           Delegate<void()> onDismissCallback = nullptr);

  void ShowView();
  /// Before the dialog has loaded this cancels it, and the callback never runs.
  void Dismiss();

  std::string HeaderText() const override { return _headerText; }
  void PresentRewardItemViewList(RewardItemViewList& list) override;
  void OnCollectPressed() override { Dismiss(); }
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog);

  std::string _headerText;
  RewardList _rewards;
  Delegate<void()> _onDismissCallback;
  Ref<UI::PresentViewRequest> _presentRequest;
  Ref<UI::ReusableDialog> _dialog;
};

}  // namespace Tarnix::Rewards
