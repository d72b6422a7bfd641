#include "features/economy/rewards/rewards_won_dialog.h"

#include "engine/authoring/fields.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Rewards {

using namespace UI;

void RewardsWonView::Describe(Fields<RewardsWonView>& fields) {
  fields.Required("headerLabel", &RewardsWonView::_headerLabel);
  fields.Required("rewardList", &RewardsWonView::_rewardList);
  fields.Method("OnCollectPressed", &RewardsWonView::OnCollectPressed);
}
REGISTER_TYPE(RewardsWonView);

void RewardsWonView::Configure(const RewardsWonViewConfig& config) {
  _headerLabel->SetText(config.DataSource->HeaderText());
  _delegate = config.Delegate;
  _delegate->PresentRewardItemViewList(*_rewardList);
}

void RewardsWonViewController::Present(const Ref<RewardsWonViewController>& controller,
                                       ViewPresentation mode) {
  const Delegate<void()> show = Bind(controller, &RewardsWonViewController::ShowView);
  controller->_presentRequest = New<PresentViewRequest>(show, mode);
  controller->_presentRequest->Push();
}

RewardsWonViewController::RewardsWonViewController(std::string headerText, RewardList rewards,
                                                   Delegate<void()> onDismissCallback)
    : _headerText(std::move(headerText)),
      _rewards(std::move(rewards)),
      _onDismissCallback(std::move(onDismissCallback)) {}

void RewardsWonViewController::ShowView() {
  const auto load = ViewManagerExtensions::ReuseOrCreate<ReusableDialog>(
      ViewManagerRegistry::MainViewManager(), "rewards_won_dialog",
      Bind(this, &RewardsWonViewController::OnViewCreated), _onDismissCallback);
  if (_presentRequest) _presentRequest->SetViewLoadRequest(load);
}

void RewardsWonViewController::OnViewCreated(ReusableDialog& dialog) {
  _dialog = &dialog;
  dialog.GetComponent<RewardsWonView>()->Configure({.DataSource = this, .Delegate = this});
  if (!dialog.GetComponent<AndroidBackDefaultHideBehavior>())
    dialog.Owner().AddComponent<AndroidBackDefaultHideBehavior>();
  dialog.SubscribeToViewEvents(this);
  dialog.Show();
}

void RewardsWonViewController::PresentRewardItemViewList(RewardItemViewList& list) {
  list.Configure(RewardItemViewDataSource::MakeListFromRewards(_rewards));
}

void RewardsWonViewController::Dismiss() {
  if (_presentRequest) _presentRequest->Cancel();
  if (const auto dialog = std::exchange(_dialog, nullptr)) dialog->Hide();
}

void RewardsWonViewController::OnViewDismiss(SceneObject& view) {
  if (const auto request = std::exchange(_presentRequest, nullptr)) request->Remove();
  view.GetComponent<ReusableDialog>()->UnsubscribeToViewEvents(this);
  _dialog = nullptr;
  _onDismissCallback();
}

}  // namespace Tarnix::Rewards
