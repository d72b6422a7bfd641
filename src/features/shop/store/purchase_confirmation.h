#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"

namespace Tarnix::CurrencyShop {

/// What a confirmation says was bought.
struct PurchaseConfirmationItemViewConfig {
  /// The rewards of the descriptors, in the shop's order.
  PurchaseConfirmationItemViewConfig(std::string description,
                                     const Rewards::DescriptorList& rewardDescriptors);
  /// One row: the amount beside the picture.
  PurchaseConfirmationItemViewConfig(std::string description, std::string itemImage,
                                     std::string rewardAmountText);

  std::string description;
  /// In the app's order of rewards, a plain function of two rewards: no comparison is kept.
  std::vector<Game::RewardItemViewDataSource> rewards;
};

class PurchaseConfirmationView;

/// The dialog that follows a successful purchase.
class PurchaseConfirmationViewController final : public UI::DialogController {
 public:
  static constexpr char kPrefabName[] = "purchase_confirmation_dialog";

  explicit PurchaseConfirmationViewController(PurchaseConfirmationItemViewConfig config)
      : DialogController(kPrefabName), _itemConfig(std::move(config)) {}

  /// Raised once the dialog has gone.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnViewDismissed;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override {
    _view = nullptr;
    OnViewDismissed();
  }

  Ref<PurchaseConfirmationView> _view;
  PurchaseConfirmationItemViewConfig _itemConfig;
};

class PurchaseConfirmationView final
    : public Behaviour,
      public UI::IConfigurable<PurchaseConfirmationItemViewConfig> {
 public:
  static void Describe(Fields<PurchaseConfirmationView>& fields);

  void Configure(const PurchaseConfirmationItemViewConfig& config) override;

 private:
  Ref<UI::FontController> _purchaseDescription;
  Ref<Game::RewardItemViewList> _rewardItemViewList;
};

}  // namespace Tarnix::CurrencyShop
