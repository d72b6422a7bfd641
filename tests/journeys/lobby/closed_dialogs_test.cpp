#include <functional>
#include <string>

#include "features/cosmetics/selection/game_customization_selection_dialog.h"
#include "features/economy/rewards/rewards_won_dialog.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/settings/settings_dialog.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/shop/store/special_sales_view_controller.h"
#include "features/social/dialogs/social_dialog.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game/bingo/views/looks_preview/game_customization_preview.h"
#include "game/shell/collections/collectibles_dialog.h"
#include "game/shell/lobby/level_up_dialog.h"
#include "game/shell/social/profile_dialog.h"
#include "game_data/rooms/room_list.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class ClosedDialogsJourney : public JourneyTest {};

// A dialog whose view is kept for its next showing lets go, once closed, of the controller that
// showed it, and of all that the controller holds: the hidden view holds nobody.
TEST_F(ClosedDialogsJourney, AClosedDialogIsFreedThoughItsViewIsKeptForTheNext) {
  struct Case {
    std::string view;
    std::function<Ref<UI::ViewPresenter>()> make;
  };
  const Case cases[] = {
      {"level_up_dialog", [] { return New<LevelUpViewController>(); }},
      {"profile_dialog", [] { return New<ProfileViewController>(); }},
      {"settings_dialog", [] { return New<SettingsViewController>(false); }},
      {"social_dialog", [] { return New<::Tarnix::Social::SocialViewController>(); }},
      {"achievements_dialog", [] { return New<::Tarnix::Quests::QuestViewController>(); }},
      {"currency_store_dialog", [] { return New<CurrencyShop::CurrencyStoreViewController>(); }},
      {"keys_store_dialog", [] { return New<Shop::KeysStoreViewController>(); }},
      {"special_sale_dialog", [] { return New<CurrencyShop::SpecialSalesViewController>(); }},
      {"game_customization_dialog",
       [] { return New<GameCustomization::GameCustomizationSelectionViewController>(); }},
      {"power_up_store_dialog", [] { return New<PowerUps::PowerUpStoreViewController>(); }},
      {"rewards_won_dialog",
       [] { return New<Rewards::RewardsWonViewController>("", Rewards::RewardList{}); }},
      {"infinite_power_up_intro_dialog",
       [] { return New<DisplayNotice::FreePowerUpNoticeViewController>(); }},
      {"game_customization_preview_dialog",
       [] { return New<GameCustomization::GameCustomizationPreviewDialogViewController>(); }},
      {"collectibles_dialog",
       [] {
         return New<CollectiblesViewController>(
             RoomList::Instance()->GetRoomsWithCollectibles().front(), nullptr);
       }},
      {"scratcher_dialog", [] { return New<MysteryBox::ScratcherViewController>(); }},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Weak<UI::ViewPresenter> shown;
    {
      const Ref<UI::ViewPresenter> controller = c.make();
      shown = controller;
      UI::ViewPresenter::Present(controller, UI::ViewPresentation::Immediate);
    }
    player.WaitFor(c.view);
    player.Wait(1);
    if (const auto controller = shown.Lock()) controller->Dismiss();
    player.WaitUntilGone(c.view);
    player.Wait(0.5);
    EXPECT_FALSE(shown) << "the closed dialog's controller is still held";
  }
}

}  // namespace
}  // namespace Tarnix::Game
