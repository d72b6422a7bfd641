/*
 * Shows a dialog with a header and the rewards won, and tells the caller when it has ended. The
 * controller is both data source and delegate of the view: `OnViewCreated` hands itself over, and
 * the view calls straight back to have its reward list filled. The collect button goes through the
 * delegate to `Dismiss`, and `OnDismissed` runs the callback.
 */
#include "features/economy/rewards/rewards_won_dialog.h"

#include "engine/authoring/fields.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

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
  // The view passes its list out rather than reading the rewards, so both members of the config
  // must be set here.
  _delegate->PresentRewardItemViewList(*_rewardList);
}

RewardsWonViewController::RewardsWonViewController(std::string headerText, RewardList rewards,
                                                   Delegate<void()> onDismissCallback)
    : DialogPresenter(kViewPrefabName, false),
      _headerText(std::move(headerText)),
      _rewards(std::move(rewards)),
      _onDismissCallback(std::move(onDismissCallback)) {}

void RewardsWonViewController::OnViewCreated(ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<RewardsWonView>();
  if (!CameWith(shown)) return;
  shown->Configure({.DataSource = this, .Delegate = this});
}

void RewardsWonViewController::PresentRewardItemViewList(Game::RewardItemViewList& list) {
  list.Configure(Game::RewardItemViewDataSource::MakeListFromRewards(_rewards));
}

void RewardsWonViewController::OnDismissed() {
  // An abandoned showing ends silently, so a caller can't count on the callback to release what it
  // holds.
  if (HowItEnded() != Ending::Abandoned) _onDismissCallback();
}

}  // namespace Tarnix::Rewards
