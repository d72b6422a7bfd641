/*
 * Builds and shows what a purchase brought. A config is made first, from reward descriptors or
 * from one ready picture and amount, and both ways end in the same list of row data. The
 * controller keeps that config until its dialog is created, then passes it to the view, which
 * fills the description and the reward rows.
 */
#include "features/shop/store/purchase_confirmation.h"

#include <algorithm>

#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "ui/text/font_controller.h"

namespace Tarnix::CurrencyShop {

PurchaseConfirmationItemViewConfig::PurchaseConfirmationItemViewConfig(
    std::string description, const Rewards::DescriptorList& rewardDescriptors)
    : description(std::move(description)) {
  // A local list of rewards, which hides the member of the same name; hence the `this->` where the
  // row data is stored.
  Rewards::RewardList rewards = Rewards::MakeRewardsWithDescriptorList(
      *Rewards::RewardFactoryManager::GetFactory(), rewardDescriptors);
  // Stable, so rewards that compare as equal stay in the order of their descriptors.
  std::ranges::stable_sort(rewards, [](const auto& a, const auto& b) {
    // The comparer gives a signed result and the sort needs a strict "comes before": -1 becomes
    // true, 0 and 1 become false.
    return Rewards::AppRewardUtils::RewardComparer(*a, *b) < 0;
  });
  this->rewards = Game::RewardItemViewDataSource::MakeListFromRewards(rewards);
}

PurchaseConfirmationItemViewConfig::PurchaseConfirmationItemViewConfig(std::string description,
                                                                       std::string itemImage,
                                                                       std::string rewardAmountText)
    : description(std::move(description)),
      rewards{{.DisplayText = std::move(rewardAmountText), .RewardImage = std::move(itemImage)}} {}

void PurchaseConfirmationViewController::OnViewCreated(UI::Dialog& dialog) {
  _view = dialog.GetComponent<PurchaseConfirmationView>();
  if (!CameWith(_view)) return;
  _view->Configure(_itemConfig);
}

REGISTER_TYPE(PurchaseConfirmationView);

// Both are Required because Configure dereferences them unchecked.
void PurchaseConfirmationView::Describe(Fields<PurchaseConfirmationView>& fields) {
  fields.Required("purchaseDescription", &PurchaseConfirmationView::_purchaseDescription);
  fields.Required("rewardItemViewList", &PurchaseConfirmationView::_rewardItemViewList);
}

void PurchaseConfirmationView::Configure(const PurchaseConfirmationItemViewConfig& config) {
  _purchaseDescription->SetText(config.description);
  _rewardItemViewList->Configure(config.rewards);
}

}  // namespace Tarnix::CurrencyShop
