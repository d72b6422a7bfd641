#include <functional>
#include <string>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/selection/game_customization_selection_dialog.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/daily_bonus/daily_bonus_dialog.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/rewards/rewards_won_dialog.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/events/bingo_event.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "features/events/words/words_of_the_week_dialog.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/quest_manager.h"
#include "features/settings/settings_dialog.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/shop/store/special_sales_view_controller.h"
#include "features/social/dialogs/social_dialog.h"
#include "game/bingo/auto_daub/auto_daub_purchase.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/options/game_options_dialog.h"
#include "game/bingo/options/pre_game_option_purchase.h"
#include "game/bingo/pathfinding/intro/pathfinding_intro_dialog.h"
#include "game/bingo/post_game/auto_start_confirmation.h"
#include "game/bingo/post_game/post_game_collection.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game/bingo/views/looks_preview/game_customization_preview.h"
#include "game/shell/collections/collectibles_dialog.h"
#include "game/shell/lobby/level_up_dialog.h"
#include "game/shell/social/profile_dialog.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class ClosedDialogsJourney : public JourneyTest {
 protected:
  /// The first goal that a new player has.
  static Ref<::Tarnix::Quests::IQuest> AGoal() {
    const auto& active = ::Tarnix::Quests::QuestManager::Instance()->GetActiveQuests();
    return active.empty() ? nullptr : active.Values().front();
  }

  /// The server's event of the kind; else one of its own, running for a day, with one task.
  static Ref<LimitedTimeEvents::ILimitedTimeEvent> AnEvent(EventTaskType type) {
    for (const auto& listed :
         LimitedTimeEvents::LimitedTimeEventListFactory::GetEventsList()->Events()) {
      if (listed->EventType() == static_cast<int>(type)) return listed;
    }
    auto event = New<LimitedTimeEventMessage>();
    event->eventId = 40 + static_cast<int>(type);
    event->eventType = static_cast<int>(type);
    event->startTime = static_cast<int32_t>(Core::TimeUtils::Now() - 60);
    event->endTime = static_cast<int32_t>(Core::TimeUtils::Now() + 24 * 3600);
    auto task = New<BingoEventTaskMessage>();
    task->taskMessage = New<LimitedTimeEventTaskMessage>();
    task->taskMessage->taskType = static_cast<int>(type);
    task->wordsOfWeekSentence = "GLIMMER";
    auto message = New<BingoEventMessage>();
    message->eventMessage = event;
    message->tasks.push_back(task);
    return New<BingoEvents::BingoEvent>(message);
  }
};

// A dialog whose view is kept for its next showing lets go, once closed, of the controller that
// showed it, and of all that the controller holds: the hidden view holds nobody.
TEST_F(ClosedDialogsJourney, AClosedDialogIsFreedThoughItsViewIsKeptForTheNext) {
  struct Case {
    std::string view;
    std::function<Ref<UI::ViewPresenter>()> make;
  };
  const Case cases[] = {
      {"daily_bonus_dialog",
       [] {
         return New<DailyBonus::DailyBonusViewController>(New<DailyBonus::DailyBonusModel>());
       }},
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
      {"power_up_store_dialog", [] { return New<PowerUpStoreViewController>(); }},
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
      {"scratcher_win_dialog",
       [] { return New<MysteryBox::ScratcherWinViewController>("", "1", "", nullptr); }},
      {"scratcher_lose_dialog",
       [] { return New<MysteryBox::ScratcherLoseViewController>(nullptr); }},
      {"achievement_new_goal_dialog",
       [] { return New<::Tarnix::Quests::QuestIntroViewController>(AGoal()); }},
      {"achievements_completed_dialog",
       [] { return New<::Tarnix::Quests::QuestCompleteViewController>(AGoal()); }},
      {"pathfinding_intro_dialog",
       [] {
         return New<Pathfinding::PathfindingIntroViewController>(
             Pathfinding::PathfindingIntroViewController::ConfigForRoom(1));
       }},
      {"words_of_the_week_dialog",
       [] {
         return New<BingoEvents::WordsOfTheWeekViewController>(
             AnEvent(EventTaskType::WordsOfTheWeek),
             LimitedTimeEvents::LimitedTimeEventNoticeType::EventNoticeTypeIntro);
       }},
      {"mystery_puzzle_event_dialog",
       [] {
         return New<BingoEvents::MysteryPuzzleEventViewController>(
             AnEvent(EventTaskType::MysteryPuzzle),
             LimitedTimeEvents::LimitedTimeEventNoticeType::EventNoticeTypeIntro);
       }},
      {"post_game_collection_dialog",
       [] {
         // The reward dialog's list, which outlives the dialog.
         static std::vector<Ref<Collectibles::ICollectible>> found;
         const auto room = RoomList::Instance()->GetRoomsWithCollectibles().front();
         return New<Bingo::PostGameRewardCollectibleViewController>(
             &found, std::vector<Ref<Collectibles::WinPatternCompletionReward>>{},
             room->CollectionCardImage(), room->RoomId(), room->VoicePrefix(), nullptr);
       }},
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
    // By its own word rather than by sight: the lobby's own notices may come up over it.
    const auto showing = [&] {
      const auto controller = shown.Lock();
      return controller && controller->Showing();
    };
    player.WaitUntil(Format("\"{0}\" to show", c.view), showing);
    player.Wait(1);
    if (const auto controller = shown.Lock()) controller->Dismiss();
    player.WaitUntil(Format("\"{0}\" to go", c.view), [&] { return !showing(); });
    // And what its close sets going, such as the server's word on a notice seen, which refreshes
    // the events: the next made-up event, not among them, would end with it.
    player.Wait(2);
    EXPECT_FALSE(shown) << "the closed dialog's controller is still held";
  }
}

// The collectibles' board waits in the kept dialog for its next showing: once the dialog has
// closed, the board's view holds nothing of the board's controller, nor so of the page it showed.
TEST_F(ClosedDialogsJourney, AClosedCollectiblesDialogsKeptBoardHoldsNothingOfItsPage) {
  Boot();
  Weak<CollectibleBoardViewController> board;
  {
    const auto dialog = New<CollectiblesViewController>(
        RoomList::Instance()->GetRoomsWithCollectibles().front(), nullptr);
    UI::ViewPresenter::Present(dialog, UI::ViewPresentation::Immediate);
    player.WaitUntil("the board to show", [&] { return dialog->Showing() && dialog->Board(); });
    player.WaitFor("collection_bingo_card_view");
    player.Wait(1);
    board = dialog->Board();
    dialog->Dismiss();
    player.WaitUntil("the dialog to go", [&] { return !dialog->Showing(); });
  }
  player.Wait(2);
  EXPECT_FALSE(board) << "the kept board's view still holds its controller";
}

// The looks preview's made-up round belongs to one showing: once the dialog has closed, its kept
// view holds neither that round nor the regeneration that drove it.
TEST_F(ClosedDialogsJourney, AClosedLooksPreviewLetsGoOfItsMadeUpRound) {
  Boot();
  Weak<GameCustomization::GameCustomizationPreviewViewController> round;
  {
    const auto dialog = New<GameCustomization::GameCustomizationPreviewDialogViewController>();
    UI::ViewPresenter::Present(dialog, UI::ViewPresentation::Immediate);
    player.WaitUntil("the preview to show",
                     [&] { return static_cast<bool>(dialog->PreviewViewController()); });
    round = dialog->PreviewViewController();
    ASSERT_TRUE(round.Lock()->IsRegenerating());
    dialog->Dismiss();
    player.WaitUntil("the preview to go", [&] { return !dialog->Showing(); });
  }
  player.Wait(1);
  EXPECT_FALSE(round) << "the hidden preview still holds the round it showed";
}

// A round's own offers before it and after it: what the room's state would be, answering
// nothing.
class AnOfferedRound final : public Bingo::IAutoStartConfirmationViewControllerDataSource,
                             public Bingo::IAutoStartConfirmationViewControllerDelegate {
 public:
  std::vector<int> CurrencyIds() const override { return {}; }
  int CardCount() const override { return 2; }
  Ref<Currency::ICurrencyCost> CardCost() const override {
    return Currency::NullCurrencyCost::Instance();
  }
  bool ShouldShowAutoDaub() const override { return false; }
  int AutoDaubCardCount() const override { return 0; }
  Ref<Currency::ICurrencyCost> AutoDaubCost() const override {
    return Currency::NullCurrencyCost::Instance();
  }
  const Bingo::GameOptionList& GameOptions() const override { return _options; }
  bool IsGameOptionSelected(Bingo::GameOptionType) const override { return false; }
  Ref<Currency::ICurrencyCost> GetTotalGameStartCost() const override {
    return Currency::NullCurrencyCost::Instance();
  }
  void HandleAutoStart() override {}
  void HandleAutoStartCanceled() override {}

 private:
  Bingo::GameOptionList _options;
};

// The extra balls offered ahead of a round in the room that sells them (Lantern Festival), as its
// state would offer
// them, answering nothing.
class AnExtraBallsOffer final : public Bingo::IPreGameGameOptionViewControllerDataSource,
                                public Bingo::IPreGameGameOptionViewControllerDelegate {
 public:
  Ref<Currency::ICurrencyCost> TotalGameStartCost() const override {
    return Currency::NullCurrencyCost::Instance();
  }
  Ref<IRoom> Room() const override { return RoomList::Instance()->LoadById(4); }
  int CardCostModifier() const override { return 0; }
  std::string PrefabName() const override { return "pre_game_game_option_view"; }
  std::string HeaderText() const override { return "More Balls"; }
  std::string PurchaseInfoText() const override { return ""; }
  std::string RewardedVideoInfoText() const override { return ""; }
  std::string PurchaseButtonText() const override { return ""; }
  std::string RewardedVideoButtonText() const override { return ""; }
  std::string PurchaseImageName() const override { return ""; }
  std::string RewardedVideoImageName() const override { return ""; }
  Bingo::GameOptionTypeGroup GameOptionTypeGroup() const override {
    return Bingo::GameOptionTypeGroup::PreGameExtraBalls;
  }
  Bingo::GameOptionType RewardedVideoGameOptionType() const override {
    return Bingo::GameOptionType::FreePreGameExtraBalls;
  }
  Bingo::GameOptionType PurchaseGameOptionType() const override {
    return Bingo::GameOptionType::PreGameExtraBalls;
  }
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement RewardedVideoAdsPlacement() const override {
    return Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::
        RewardedVideoAdsPlacementLevelSelectMoreMoves;
  }
  void ContinueWithGameOption(const Ref<Bingo::IGameOption>&) override {}
  void PassUnanswered() override {}
};

// The room's offers before and after a round keep their dialogs for the next round: once closed,
// the kept view holds neither the controller that showed it nor what that controller holds, the
// room's state among them.
TEST_F(ClosedDialogsJourney, AClosedRoundOfferIsFreedThoughItsViewIsKeptForTheNext) {
  SetStoredLevel(2);  // where Lantern Festival sells its extra balls
  Boot();
  const auto round = New<AnOfferedRound>();
  struct Case {
    std::string view;
    std::function<Ref<UI::ViewPresenter>()> present;
  };
  const Case cases[] = {
      {"auto_daub_dialog",
       [] {
         const auto offer = New<Bingo::AutoDaubViewController>(2, nullptr, nullptr);
         UI::ViewPresenter::Present(offer, UI::ViewPresentation::Immediate);
         return offer;
       }},
      {"game_options_view",
       [] {
         const auto offer =
             New<Bingo::GameOptionsViewController>(Bingo::GameOptionsViewControllerConfig{});
         UI::ViewPresenter::Present(offer, UI::ViewPresentation::Immediate);
         return offer;
       }},
      {"pre_game_game_option_view",
       [] {
         const auto offer = New<AnExtraBallsOffer>();
         const auto controller = New<Bingo::PreGameGameOptionViewController>(offer, offer);
         Bingo::PreGameGameOptionViewController::Present(controller,
                                                         UI::ViewPresentation::Immediate);
         return controller;
       }},
      {"auto_start_dialog",
       [&] {
         const auto offer = New<Bingo::AutoStartConfirmationViewController>(round, round);
         Bingo::AutoStartConfirmationViewController::Present(offer);
         return offer;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Weak<UI::ViewPresenter> shown = c.present();
    const auto showing = [&] {
      const auto controller = shown.Lock();
      return controller && controller->Showing();
    };
    player.WaitUntil(Format("\"{0}\" to show", c.view), showing);
    player.Wait(0.5);
    if (const auto controller = shown.Lock()) controller->Dismiss();
    player.WaitUntil(Format("\"{0}\" to go", c.view), [&] { return !showing(); });
    player.Wait(1);
    EXPECT_FALSE(shown) << "the closed offer's controller is still held";
  }
}

// The room's state keeps its offer until the state is left; the offer, once gone, lets go of the
// state in turn, both as what it showed and as whom it answered.
TEST_F(ClosedDialogsJourney, AClosedRoundOfferLetsGoOfTheStateThatMadeIt) {
  SetStoredLevel(2);  // where Lantern Festival sells its extra balls
  Boot();
  auto offer = New<AnExtraBallsOffer>();
  const Weak<AnExtraBallsOffer> state = offer;
  const auto controller = New<Bingo::PreGameGameOptionViewController>(offer, offer);
  offer = nullptr;
  Bingo::PreGameGameOptionViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitUntil("the offer to show", [&] { return controller->Showing(); });
  player.Wait(0.5);
  controller->Dismiss();
  player.WaitUntil("the offer to go", [&] { return !controller->Showing(); });
  player.Wait(0.5);
  EXPECT_FALSE(state) << "the closed offer still holds the state that made it";
}

}  // namespace
}  // namespace Tarnix::Game
