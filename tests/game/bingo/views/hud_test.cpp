#include <cmath>
#include <functional>
#include <limits>

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/config/app_config.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/events/event_manager.h"
#include "core/rules/criteria.h"
#include "core/text/string_utils.h"
#include "engine/content/resources.h"
#include "engine/graphics/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "features/cosmetics/game_customization.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/cards/i_card_collection_view_controller.h"
#include "game/bingo/hud/bingo_transition_message.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/instant_power_ups/instant_power_up_purchase_view.h"
#include "game/bingo/opponents/simulated_players.h"
#include "game/bingo/post_game/auto_start_hud_view_controller.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game/bingo/power_ups/power_up_view_contracts.h"
#include "game/bingo/round_views.h"
#include "game/bingo/views/balls/ball_called_table.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/bingo/views/cards/animated_card_collection_view_controller.h"
#include "game/bingo/views/cards/bingo_button_view.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"
#include "game/bingo/views/cards/slide_in_bingo_cards.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game/bingo/views/hud/simulated_players_view.h"
#include "game/bingo/views/hud/wheel_scroll_layout.h"
#include "game/bingo/views/power_ups/power_up_meter_view.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/game/bingo/views/fake_cards.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/pooled_view.h"
#include "tests/support/ui/view_test.h"
#include "ui/behaviours/scale_mesh_to_fit_ui.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/tweens/tween_base.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/value_tweens.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The round's package of power-ups, bought when asked.
class FakePackage final : public PowerUps::IPowerUpPackage {
 public:
  int bought = 0;
  std::string priceImage = "currency_gems";
  /// What a purchase does beside, as the stock it fills.
  std::function<void()> onBought;

  std::string Name() const override { return "Boosts"; }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::None;
  }
  int Price() const override { return 30; }
  std::string PriceString() const override { return "30"; }
  std::string PriceImage() const override { return priceImage; }
  std::string PriceCurrencyName() const override { return "Gems"; }
  int RewardAmount() const override { return 5; }
  Currency::CurrencyType RewardType() const override { return {}; }
  void Purchase(CurrencyShop::PurchaseSuccessCallback, CurrencyShop::PurchaseErrorCallback,
                CurrencyShop::PurchaseCancelCallback) override {
    ++bought;
    if (onBought) onBought();
  }
  PowerUps::PowerUpCounts GetLastPurchasedPowerupRewards() const override { return {}; }
  bool CanUserPurchasePowerUpPackage() const override { return true; }
};

/// A meter that charges when told.
class FakeMeter final : public PowerUps::IPowerUpMeterViewControllerDelegate,
                        public PowerUps::IPowerUpMeterViewControllerDataSource,
                        public PowerUps::IInstantPowerUpViewControllerDelegate,
                        public PowerUps::IInstantPowerUpViewControllerDataSource {
 public:
  int level = 0;
  float ratio = 0;
  int stock = 3;
  bool cooldown = false;
  float cooldownSeconds = 0;
  float cooldownShare = 0;
  int fired = 0;
  int instantPressed = 0;

  void Charge(float to) {
    const int newLevel = static_cast<int>(to);
    ratio = to - newLevel;
    level = newLevel;
    MeterChargeUpdated();
  }

  void HandlePowerUpButtonPressed() override { ++fired; }
  int PowerUpChargeLevel() const override { return level; }
  bool HasActivePowerUp() const override { return stock > 0; }
  bool IsPowerUpOnCooldown() const override { return cooldown; }
  bool IsActive() const override { return true; }
  bool GameStopped() const override { return false; }
  float MeterChargeRatio() const override { return ratio; }
  float GetMeterChargeRatioAtLevel(int at) const override {
    return at < level ? 1 : at > level ? 0 : ratio;
  }
  float PowerUpCooldownTimeRemaining() const override { return cooldownSeconds; }
  float PowerUpCooldownPercentageRemaining() const override { return cooldownShare; }
  int AvailablePowerUpAmount() const override { return stock; }
  Ref<PowerUps::IBingoPowerUp> ActivePowerUp() const override { return active; }
  bool AutoApplyEnabled() const override { return false; }
  Ref<PowerUps::IPowerUpPackage> InGamePowerUpPackage() const override { return package; }
  bool CanUserPurchasePowerUpPackage() const override { return canBuy; }

  // The instant power-up's panel, which offers the next level for as long as one is left.
  void HandleInstantPowerUpButtonPressed() override { ++instantPressed; }
  int MaxPowerUpChargeLevel() const override { return 3; }
  bool GameStarted() const override { return true; }
  Ref<Currency::ICurrencyCost> InstantPowerUpCost() const override {
    return Currency::NullCurrencyCost::Instance();
  }
  bool CanPurchaseInstantPowerUp() const override { return true; }

  Ref<PowerUps::IPowerUpPackage> package;
  Ref<PowerUps::IBingoPowerUp> active;
  bool canBuy = false;
};

/// A power-up that shows only its picture.
class PictureOnlyPowerUp final : public PowerUps::IBingoPowerUp {
 public:
  explicit PictureOnlyPowerUp(std::string thumbnail) : _thumbnail(std::move(thumbnail)) {}
  int PowerUpId() const override { return 1; }
  std::string Thumbnail() const override { return _thumbnail; }
  void Apply(const PowerUps::BingoPowerUpBehaviourContext&, int) override {}

 private:
  std::string _thumbnail;
};

using namespace Tarnix::Testing;
using namespace Bingo::Testing;

/// The room's HUD around a round's cards, with its in-round panels.
class HudTest : public ViewTest {
 protected:
  HudTest() : ViewTest(DrawingEngineOptions()) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("round_views");
    // As start-up does: the scene pools the round's templates, and the views register their makers.
    RoundViews::Install();
    player.WaitUntil("the round's templates are pooled",
                     [] { return static_cast<bool>(BingoCardFactory::TileSlotPrefab()); });

    hud = New<GameHUDViewController>();
    GameHUDViewController::Present(hud);
    player.WaitFor("game_hud_root_view/Top/Home");
  }

  void TearDown() override {
    DisposeCards();
    hud->Dismiss();
    player.Wait(0.5);
    ViewTest::TearDown();
  }

  /// The presented meter's panel while its first level's bar fills, a level and a half gained.
  Ref<SceneObject> MeterMidGain(FakeMeter& meter) {
    StartRound(2, 2);
    player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
    meter.Charge(0);
    player.Wait(0.5);
    meter.Charge(1.5f);
    player.Wait(0.15);
    return player.Find("bingo_boost_meter_view");
  }

  /// The boost meter that `meter` tells, over a round of two cards on a page.
  Ref<PowerUps::PowerUpMeterViewController> PresentTheMeter(const Ref<FakeMeter>& meter) {
    const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
    view->Present();
    StartRound(2, 2);
    return view;
  }

  void StartRound(int cardCount, int cardsPerPage, bool localButton = true, int playerCount = 37,
                  int cardsInPlay = 112) {
    AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
    AppUserInfo::Instance()->SetCardsShownPerPage(cardsPerPage);
    // The plain tile views, as each round puts them in.
    BingoTileViewControllerFactoryLocator::SetFactory(New<BingoTileViewControllerFactory>());
    BingoGameStats::CurrentInstance().CardCount = cardCount;
    caller = New<FakeBallCaller>();
    cards = New<FakeCards>(cardCount, caller);
    for (const auto& card : cards->cards) card->showLocalButton = localButton;
    paging = New<CardCollectionPagingModel>(cardsPerPage, cards);
    const auto info = New<SimulatedPlayersInformationMessage>();
    info->playerCount = playerCount;
    info->cardsInPlay = cardsInPlay;
    GameHUDSubviewControllersConfig panels;
    train = New<BallTrainViewController>(caller, caller, 1);
    panels.ballTrainViewPresenter = train;
    panels.ballTrainViewConfigurable = train;
    calledTable = New<BallCalledTableViewController>(caller, caller);
    panels.ballCalledTableViewPresenter = calledTable;
    panels.ballCalledTableViewConfigurable = calledTable;
    panels.simulatedPlayersViewController = New<SimulatedPlayersViewController>(
        New<NullSimulatedPlayers>(), caller, SimulatedPlayersInformation(info), true, true);
    panels.wheelViewController = New<WheelViewController>(cards, paging);
    hud->AttachSubviewControllers(panels);
    hud->GoToInBingoGame();
    _cards = CardCollection::CardCollectionViewMaker()(SceneObject::Find("RoundParent"), cardCount,
                                                       cards, paging);
    paging->SetActivePage(0);
    _cards->StartGame();
    player.Wait(0.5);
  }

  Ref<GameHUDViewController> hud;
  Ref<BallTrainViewController> train;
  Ref<BallCalledTableViewController> calledTable;
  Ref<FakeBallCaller> caller;
  Ref<FakeCards> cards;
  Ref<CardCollectionPagingModel> paging;

  /// A player who shows one card a page, and two cards with their caller and pages for the
  /// panels; returns the template of the wheel that pages them.
  std::string TwoCardsOneAPage() {
    AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
    AppUserInfo::Instance()->SetCardsShownPerPage(1);
    caller = New<FakeBallCaller>();
    cards = New<FakeCards>(2, caller);
    paging = New<CardCollectionPagingModel>(1, cards);
    return AppConstants::IsAvailable() ? AppConstants::Instance()->WheelPrefabName(1)
                                       : std::string(AppConstants::kDefaultWheelPrefabName);
  }

  void DisposeCards() {
    if (const auto cardViews = std::exchange(_cards, nullptr)) cardViews->Dispose();
  }

  /// Two fingers on the meter's offer in one frame buy one package.
  void TwoFingersOnTheOffer(bool purchaseFillsTheStock) {
    const auto meter = New<FakeMeter>();
    const auto package = New<FakePackage>();
    meter->stock = 0;
    meter->package = package;
    meter->canBuy = true;
    if (purchaseFillsTheStock) package->onBought = [&] { meter->stock = package->RewardAmount(); };
    const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
    view->Present();
    StartRound(2, 2);
    player.WaitFor("bingo_boost_meter_view/Panel/Buy");
    player.ClickInOneFrame(
        {"bingo_boost_meter_view/Panel/Buy", "bingo_boost_meter_view/Panel/Buy"});
    player.Wait(0.1);
    EXPECT_EQ(package->bought, 1);
    if (!purchaseFillsTheStock) {
      // Once the game's debounce of a press after a press has passed.
      player.Wait(1);
      player.Tap("bingo_boost_meter_view/Panel/Buy");
      player.Wait(0.1);
      EXPECT_EQ(package->bought, 2);
    }
    view->Dismiss();
    player.Wait(0.3);
  }

  using MakePanel = std::function<Ref<IHUDSubviewPresenter>()>;
  /// The round's panels that come and go with it, each by its template's name and a maker of its
  /// controller: the simulated players, the called balls, the card wheel and the power-up meter.
  /// With the auto-start switch first, which a room without auto-start keeps standing unseen.
  std::vector<std::pair<std::string, MakePanel>> RoundPanelsAndTheSwitch(
      const Ref<FakeMeter>& meter) {
    auto panels = RoundPanels(meter);
    panels.emplace(panels.begin(), AutoStartHUDViewController::kPrefabName,
                   [] { return New<AutoStartHUDViewController>(); });
    return panels;
  }

  /// The views of that name that stand in the scene, seen or not.
  static int Standing(const std::string& name) {
    return static_cast<int>(
        std::ranges::count_if(Scenes::AllObjects(Inactive::Include), [&](const auto& object) {
          return object->Name() == name && object->IsActiveInHierarchy();
        }));
  }

  std::vector<std::pair<std::string, MakePanel>> RoundPanels(const Ref<FakeMeter>& meter) {
    const std::string wheel = TwoCardsOneAPage();
    return {
        {SimulatedPlayersViewController::kViewPrefabName,
         [this] {
           return New<SimulatedPlayersViewController>(
               New<NullSimulatedPlayers>(), caller,
               SimulatedPlayersInformation(New<SimulatedPlayersInformationMessage>()), true, true);
         }},
        {BallCalledTableViewController::kViewPrefabName,
         [this] { return New<BallCalledTableViewController>(caller, caller); }},
        {wheel, [this] { return New<WheelViewController>(cards, paging); }},
        {PowerUps::PowerUpMeterViewController::kViewPrefabName,
         [meter] { return New<PowerUps::PowerUpMeterViewController>(meter, meter); }},
    };
  }

 private:
  Ref<ICardCollectionViewController> _cards;
};

// A deal whose counts of players and of their cards are below none, as a spoiled one gives, shows
// none of either, rather than a room of minus five people.
TEST_F(HudTest, CountsOfTheRoomBelowNoneShowNone) {
  StartRound(2, 2, true, -5, -9);
  EXPECT_EQ(player.Read("bingo_info_and_bingo_left_canvas/Panel/BingosLeft/People/Count"), "0");
  EXPECT_EQ(player.Read("bingo_info_and_bingo_left_canvas/Panel/BingosLeft/Cards/Count"), "0");
}

TEST_F(HudTest, CalledBallsRollIntoTheTrainAndTheTableMarksThem) {
  StartRound(4, 4);
  for (const int number : {7, 23, 38, 52, 64, 11}) {
    caller->Call(number);
    player.Wait(0.5);
  }
  EXPECT_TRUE(player.Sees("bingo_ball_called_view_11"));
  EXPECT_TRUE(player.SeesText("37"));
  player.Screenshot("round_hud");

  player.Tap("Called");
  player.WaitFor("bingo_ball_called_out_number_dialog");
  player.Wait(0.4);
  player.Screenshot("round_hud_called_table");
  // Until the grid places them, its 75 cells stand in at the size they ask for, which no grid
  // stretches.
  ASSERT_TRUE(calledTable->Collection());
  auto& table = *calledTable->Collection();
  EXPECT_EQ(table.GetElementsCount(), 75);
  EXPECT_EQ(table.GetElementSize(0), (UI::Size{46, 19}));
  EXPECT_EQ(table.GetElementMinSize(74), (UI::Size{46, 19}));
  EXPECT_EQ(table.GetElementFlexibleWidth(0) + table.GetElementFlexibleHeight(0), 0);
  caller->Call(75);
  // A number beyond the table has no cell: it marks nothing and upsets nothing.
  caller->Call(80);
  player.Wait(0.2);
  EXPECT_TRUE(hud->RightSideState() ==
              GameHUDViewController::RightSideContainerViewState::BallCalledTable);
  player.Tap("bingo_ball_called_out_number_dialog/Panel/Close");
  player.WaitUntilGone("bingo_ball_called_out_number_dialog/Panel/Title");
}

// The train's anchors move with the layout when the window takes a new size: each ball at rest goes
// with its anchor, where it stayed where its last move ended, over whatever now stood there.
TEST_F(HudTest, BallsAtRestStayOnTheirAnchorsWhenTheWindowTakesANewSize) {
  Screen::SetResolution(1024, 768);
  StartRound(4, 4);
  for (const int number : {7, 23, 38, 52}) {
    caller->Call(number);
    player.Wait(0.5);
  }
  const Ref<SceneObject> train = SceneObject::Find("game_hud_root_view/Left/Train");
  ASSERT_TRUE(train);
  const auto expectOnAnchors = [&](const char* size) {
    const std::pair<int, const char*> places[] = {
        {52, "Front"}, {38, "Slot1"}, {23, "Slot2"}, {7, "Slot3"}};
    for (const auto& [number, anchorName] : places) {
      const Ref<SceneObject> ball =
          train->FindChild("Balls/bingo_ball_called_view_" + std::to_string(number));
      const Ref<SceneObject> anchor = train->FindChild(anchorName);
      ASSERT_TRUE(ball && anchor) << number;
      EXPECT_NEAR(glm::length(ball->Position() - anchor->Position()), 0, 1e-3)
          << number << " at " << size;
    }
  };
  expectOnAnchors("1024x768");
  for (const auto& [width, height] : {std::pair{1600, 720}, std::pair{1280, 720}}) {
    Screen::SetResolution(width, height);
    player.Wait(0.1);
    expectOnAnchors(width == 1600 ? "1600x720" : "1280x720");
  }
  // A call after the new size still moves them along from there.
  caller->Call(64);
  player.Wait(0.5);
  const Ref<SceneObject> front = train->FindChild("Balls/bingo_ball_called_view_64");
  const Ref<SceneObject> second = train->FindChild("Balls/bingo_ball_called_view_52");
  ASSERT_TRUE(front && second);
  EXPECT_NEAR(glm::length(front->Position() - train->FindChild("Front")->Position()), 0, 1e-3);
  EXPECT_NEAR(glm::length(second->Position() - train->FindChild("Slot1")->Position()), 0, 1e-3);
  Screen::SetResolution(1280, 720);
}

// The called-balls button switches the panel beside the cards to the table and back: two fingers on
// it in one frame open the table once, rather than there and straight back to the players' panel.
TEST_F(HudTest, TwoFingersOnTheCalledBallsButtonInOneFrameOpenTheTableOnce) {
  StartRound(4, 4);
  player.ClickInOneFrame({"Left/Table", "Left/Table"});
  player.WaitFor("bingo_ball_called_out_number_dialog", 2);
  player.Wait(0.4);
  EXPECT_TRUE(hud->RightSideState() ==
              GameHUDViewController::RightSideContainerViewState::BallCalledTable);
  EXPECT_TRUE(player.Sees("bingo_ball_called_out_number_dialog/Panel/Title"));
  player.Tap("Called");
  player.WaitUntilGone("bingo_ball_called_out_number_dialog/Panel/Title");
  EXPECT_TRUE(hud->RightSideState() ==
              GameHUDViewController::RightSideContainerViewState::SimulatedPlayers)
      << "a later press switches back";
}

// A ball style that the server names but the game lacks leaves each ball with the classic style,
// its number shown, rather than a bare ball that gathers an empty object at every call.
TEST_F(HudTest, ABallStyleTheGameLacksShowsTheClassicBall) {
  StartRound(4, 4);
  const auto message = New<GameCustomizationMessage>();
  message->displayInfos = New<StringToStringDictionaryMessage>();
  message->displayInfos->data["prefabName"] = "no_such_ball_style";
  const auto style = New<GameCustomization::BallGameCustomization>(message);
  for (const int number : {7, 23, 38, 52, 64, 11, 40, 3}) {
    caller->Call(number, style);
    player.Wait(0.5);
  }
  player.Screenshot("round_hud_missing_ball_style");
  const Ref<SceneObject> train = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
  ASSERT_TRUE(train);
  for (const int number : {11, 40, 3}) {
    const std::string name = "bingo_ball_called_view_" + std::to_string(number);
    const Ref<SceneObject> ball = train->FindChild(name);
    ASSERT_TRUE(ball) << name;
    const Ref<SceneObject> style = ball->FindChild("Ball");
    ASSERT_TRUE(style) << name;
    EXPECT_EQ(style->ChildCount(), 1) << name;
    EXPECT_TRUE(player.Sees(name + "/Ball/bingo_ball_classic")) << name;
  }
}

// A revealed ball's shimmer plays out on its own, and the ball may go back to its pool before it
// has, or before the shimmer has even come: the ball that the pool hands out next, for a ball that
// nobody revealed, shimmers none.
TEST_F(HudTest, ABallBackFromItsPoolBringsNoShimmerOfTheBallBefore) {
  StartRound(4, 4);
  for (const int number : {7, 23}) {
    caller->Call(number);
    player.Wait(0.3);
  }
  const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
  ASSERT_TRUE(balls);
  const Ref<BallTrainView> view = balls->Parent()->GetComponent<BallTrainView>();
  ASSERT_TRUE(view);
  const auto shimmers = [&] {
    int count = 0;
    for (SceneObject* ball : balls->Children()) {
      if (const Ref<SceneObject> particles = ball->FindChild("Particles"))
        count += particles->ChildCount();
    }
    return count;
  };
  // As the ball's animation does, then the round ends and the panel shows again.
  const auto revealThenEnd = [&](bool waitForTheShimmer) {
    const Ref<SceneObject> revealed = balls->FindChild("bingo_ball_called_view_23");
    ASSERT_TRUE(revealed);
    revealed->GetComponent<BallView>()->PlayRevealParticle();
    if (waitForTheShimmer) player.WaitUntil("the shimmer is in", [&] { return shimmers() == 1; });
    train->Dismiss();
    player.Wait(0.05);
    train->Configure(*view);
    train->Present();
    player.WaitFor("game_hud_root_view/Left/Train/Balls/bingo_ball_called_view_23");
    player.Wait(0.1);
  };

  // The first shimmer comes late, as a downloaded one would: after its ball went back.
  LoadPicturesLate();
  revealThenEnd(false);
  EXPECT_EQ(shimmers(), 0) << "a shimmer that came once its ball had gone back";
  revealThenEnd(true);
  EXPECT_EQ(shimmers(), 0) << "a shimmer still playing as its ball went back";
}

// The table marks each new call while it shows; closed, it hears none, and shown again it marks
// every number called so far, those called while it was closed among them.
TEST_F(HudTest, TheTableShownAgainMarksEveryNumberCalledSoFar) {
  StartRound(4, 4);
  caller->Call(7);
  player.Wait(0.5);
  player.Tap("Called");
  player.WaitFor("bingo_ball_called_out_number_dialog");
  player.Wait(0.4);
  const auto marked = [this] {
    std::vector<int> numbers;
    for (int i = 0; i < 75; ++i) {
      if (player.Sees("bingo_ball_called_out_number_view_" + std::to_string(i) + "/Called"))
        numbers.push_back(i + 1);
    }
    return numbers;
  };
  EXPECT_THAT(marked(), ::testing::ElementsAre(7));
  player.Tap("bingo_ball_called_out_number_dialog/Panel/Close");
  caller->Call(30);
  player.Tap("Called");
  player.Wait(1.0);
  EXPECT_TRUE(player.Sees("bingo_ball_called_out_number_dialog/Panel/Title"));
  caller->Call(23);
  player.Wait(0.5);
  EXPECT_THAT(marked(), ::testing::ElementsAre(7, 23, 30));
  player.Tap("bingo_ball_called_out_number_dialog/Panel/Close");
  player.WaitUntilGone("bingo_ball_called_out_number_dialog/Panel/Title");
  caller->Call(40);
  player.Tap("Called");
  player.Wait(1.0);
  EXPECT_THAT(marked(), ::testing::ElementsAre(7, 23, 30, 40));
}

// The right-side panels, the wheel and the meter, let go while their views were still on the way
// (the player switched panels as the round began), never show over the panel that took their place;
// shown again, each comes once.
TEST_F(HudTest, APanelLetGoBeforeItsViewCameNeverShows) {
  // Built-in templates come a frame later through the asset manager when the server says so.
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
  const auto meter = New<FakeMeter>();
  std::vector<std::pair<std::string, Ref<IHUDSubviewPresenter>>> panels;
  for (const auto& [name, make] : RoundPanels(meter)) panels.emplace_back(name, make());
  const auto shown = [this](const std::string& name) { return player.FindAll(name).size(); };
  for (const auto& [name, panel] : panels) {
    panel->Present();
    panel->Present();
    panel->Dismiss();
  }
  player.Wait(1);
  for (const auto& [name, panel] : panels) EXPECT_EQ(shown(name), 0) << name;

  for (const auto& [name, panel] : panels) {
    panel->Present();
    panel->Present();
  }
  player.Wait(1);
  for (const auto& [name, panel] : panels) EXPECT_EQ(shown(name), 1) << name;
  for (const auto& [name, panel] : panels) panel->Dismiss();
  player.Wait(1);
}

// A panel presented by the next round's controller while the last round's is still hiding its
// view shows, and isn't put away by the end of that hide.
TEST_F(HudTest, APanelPresentedWhileTheLastOneHidesStays) {
  for (const auto& [name, make] : RoundPanelsAndTheSwitch(New<FakeMeter>())) {
    const auto last = make();
    last->Present();
    player.Wait(1);
    ASSERT_EQ(Standing(name), 1) << name;
    last->Dismiss();
    const auto next = make();
    next->Present();
    player.Wait(2);
    EXPECT_EQ(Standing(name), 1) << name;
    next->Dismiss();
    player.Wait(1);
    EXPECT_EQ(Standing(name), 0) << name;
  }
}

// The HUD dismisses a panel for the called-ball table and presents it again when the table goes:
// a table closed before the panel's hide has ended brings the panel back all the same.
TEST_F(HudTest, APanelPresentedAgainWhileItHidesComesBack) {
  for (const auto& [name, make] : RoundPanelsAndTheSwitch(New<FakeMeter>())) {
    const auto panel = make();
    panel->Present();
    player.Wait(1);
    ASSERT_EQ(Standing(name), 1) << name;
    panel->Dismiss();
    RunFrames(2);
    panel->Present();
    player.Wait(2);
    EXPECT_EQ(Standing(name), 1) << name;
    panel->Dismiss();
    player.Wait(1);
    EXPECT_EQ(Standing(name), 0) << name;
  }
}

// The HUD's panels wait in their pools for the next round once dismissed: none keeps the
// controller of the round that filled it.
TEST_F(HudTest, ADismissedPanelKeepsNothingOfItsRoundsController) {
  for (const auto& [name, make] : RoundPanelsAndTheSwitch(New<FakeMeter>())) {
    auto panel = make();
    panel->Present();
    player.Wait(1);
    panel->Dismiss();
    player.Wait(1);
    EXPECT_TRUE(GoesWhenLetGo(panel)) << name;
  }
}

// Outside a round that offers auto-play (a tournament's, or one whose game has none) the switch is
// presented all the same, once however often it is asked, but can be neither seen nor touched.
TEST_F(HudTest, TheAutoPlaySwitchOfARoundWithoutItIsNeitherSeenNorTouched) {
  const auto container = ::Tarnix::UI::ViewManagerRegistry::NamedViewManager(
      AutoStartHUDViewController::kContainerName);
  ASSERT_TRUE(container);
  const auto views = [&] {
    std::vector<SceneObject*> found;
    for (SceneObject* child : container->Owner().Children()) {
      if (child->Name() == AutoStartHUDViewController::kPrefabName && child->IsActiveSelf())
        found.push_back(child);
    }
    return found;
  };
  for (int round = 0; round < 2; ++round) {
    const auto panel = New<AutoStartHUDViewController>();
    panel->Present();
    panel->Present();
    player.Wait(1);
    ASSERT_EQ(views().size(), 1u) << "round " << round;
    const Ref<CanvasGroup> group = views().front()->FindChild("Panel")->GetComponent<CanvasGroup>();
    EXPECT_FALSE(group->Owner().IsActiveSelf());
    EXPECT_FALSE(group->IsInteractable());
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(player.SeesNo("auto_start_hud_view/Panel/Switch"));
    panel->Dismiss();
    player.Wait(1);
  }
}

TEST_F(HudTest, TheMeterFillsWithDaubsAndFiresAtItsLevel) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  EXPECT_FALSE(player.CanTap("bingo_boost_meter_view/Panel/Fire/Level0"));
  meter->Charge(0.6f);
  player.Wait(0.5);
  meter->Charge(1.2f);
  player.Wait(0.8);
  player.Tap("bingo_boost_meter_view/Panel/Fire/Level1");
  EXPECT_EQ(meter->fired, 1);
  player.Screenshot("round_hud_meter");
  view->Dismiss();
  player.Wait(0.3);
}

// A level gained fills its bar before the next bar grows from nothing. A use freezes the meter,
// whose bar drains from the cooldown's remaining share, and a return from the background starts the
// drain again from the share that is left by then.
TEST_F(HudTest, ALevelFillsItsBarAndACooldownDrainsFromWhatIsLeft) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  const std::string bars = "bingo_boost_meter_view/Panel/Bars/";
  const auto value = [&](const std::string& bar) {
    return player.Find(bars + bar)->GetComponent<Slider>()->Value();
  };
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  meter->Charge(0);
  player.Wait(0.5);
  EXPECT_FLOAT_EQ(value("Level0"), 0.1f) << "an empty bar shows a little";

  meter->Charge(1.5f);
  player.Wait(0.15);
  EXPECT_TRUE(player.Sees(bars + "Level0") && player.SeesNo(bars + "Level1"));
  EXPECT_GT(value("Level0"), 0.1f);
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo(bars + "Level0"));
  EXPECT_FLOAT_EQ(value("Level1"), 0.5f);

  meter->level = 0;
  meter->ratio = 0;
  meter->cooldown = true;
  meter->cooldownShare = 0.8f;
  meter->cooldownSeconds = 4;
  meter->PowerUpOnCooldown();
  player.Wait(1);
  ASSERT_TRUE(player.Sees(bars + "Frozen"));
  EXPECT_NEAR(value("Frozen"), 0.6f, 0.05f);

  meter->cooldownShare = 0.3f;
  meter->cooldownSeconds = 1;
  engine->SetPaused(true);
  engine->SetPaused(false);
  RunFrames(2);
  EXPECT_NEAR(value("Frozen"), 0.3f, 0.05f) << "the drain goes on from the share left now";
  player.Wait(1.2);
  EXPECT_FLOAT_EQ(value("Frozen"), 0);
  view->Dismiss();
  player.Wait(0.3);
}

// The best level's bar is lit towards its end while it fills, and plain once it is full: the
// light says the meter's top is near, not that it is there.
TEST_F(HudTest, TheBestLevelsBarIsLitWhileItFillsAndPlainOnceFull) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  const std::string bar = "bingo_boost_meter_view/Panel/Bars/Level2";
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  meter->Charge(2.6f);
  player.Wait(1.5);
  ASSERT_TRUE(player.Sees(bar));
  EXPECT_TRUE(player.Sees(bar + "/Area/Fill/Sweep")) << "the filling bar is not lit";
  player.Screenshot("round_hud_meter_best_bar");

  meter->Charge(3);
  player.Wait(1);
  EXPECT_FLOAT_EQ(player.Find(bar)->GetComponent<Slider>()->Value(), 1);
  EXPECT_TRUE(player.SeesNo(bar + "/Area/Fill/Sweep")) << "the full bar is still lit";
  view->Dismiss();
  player.Wait(0.3);
}

// Each level gained bounces the power-up's icon once, by the icon's own tween. At the meter's top
// the arrow that asks for a use comes only once that bounce has ended, one motion after the other,
// where it came up as the bounce began.
TEST_F(HudTest, ALevelGainedBouncesTheIconOnceAndTheArrowAtTheTopWaitsForTheBounce) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  const Ref<SceneObject> icon =
      SceneObject::Find("bingo_boost_meter_view")->FindChild("Panel/Stock/Icon");
  ASSERT_TRUE(icon);
  int bounces = 0;
  Subscription counted;
  if (const auto tween = icon->GetComponent<UI::TweenControllerBase>()) {
    counted = tween->OnCompleteEvent.Subscribe(Closure([&bounces] { ++bounces; }));
  }
  // Over the frames after a charge: how often the icon rose, and the frames of the bounce's end and
  // of the arrow's first showing.
  struct Seen {
    int rises = 0;
    int lastUp = -1;
    int arrow = -1;
  };
  const auto watch = [&](int frames) {
    Seen seen;
    bool up = false;
    for (int frame = 0; frame < frames; ++frame) {
      RunFrames(1);
      const float scale = icon->LocalScale().x;
      if (!up && scale > 1.1f) ++seen.rises;
      up = scale > 1.1f || (up && scale > 1.001f);
      if (scale > 1.001f) seen.lastUp = frame;
      if (seen.arrow < 0 && player.Sees("bouncing_arrow")) seen.arrow = frame;
    }
    return seen;
  };
  meter->Charge(0);
  player.Wait(0.5);

  meter->Charge(1.5f);
  const Seen gained = watch(60);
  EXPECT_EQ(gained.rises, 1) << "the icon's bounces at a level gained";
  EXPECT_EQ(bounces, 1) << "the icon's tween played to its end";
  EXPECT_LT(gained.arrow, 0) << "an arrow short of the top";

  meter->Charge(3);
  const Seen top = watch(90);
  EXPECT_EQ(top.rises, 1) << "the icon's bounces at the top";
  EXPECT_EQ(bounces, 2);
  ASSERT_GE(top.arrow, 0) << "no arrow at the top";
  EXPECT_GT(top.arrow, top.lastUp) << "the arrow came while the icon still bounced";
  view->Dismiss();
  player.Wait(0.3);
}

// A meter whose template comes without its tweens still does its work, only without the motion: a
// bar stands at once where it goes, a cooldown's frozen bar at its end, the icon stands still and
// the arrow at the top comes at once.
TEST_F(HudTest, AMeterWithoutItsTweensSetsItsBarsAtOnceAndStillPointsAtItsTop) {
  const Ref<SceneObject> shared = Resources::Load<SceneObject>("bingo_boost_meter_view");
  ASSERT_TRUE(shared);
  for (const char* tweened : {"Panel/Stock/Icon", "Panel/Bars"}) {
    const Ref<SceneObject> object = shared->FindChild(tweened);
    ASSERT_TRUE(object) << tweened;
    while (const auto tween = object->GetComponent<UI::TweenBase>()) DestroyImmediate(*tween);
    while (const auto clock = object->GetComponent<UI::TweenControllerBase>()) {
      DestroyImmediate(*clock);
    }
  }
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  const Ref<SceneObject> panel = SceneObject::Find("bingo_boost_meter_view");
  ASSERT_TRUE(panel);
  ASSERT_FALSE(panel->FindChild("Panel/Bars")->GetComponent<UI::TweenSliderValue>());
  const auto value = [&](const std::string& bar) {
    return panel->FindChild("Panel/Bars/" + bar)->GetComponent<Slider>()->Value();
  };
  meter->Charge(0.6f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(value("Level0"), 0.6f);

  meter->Charge(3);
  player.WaitFor("bouncing_arrow");
  EXPECT_FLOAT_EQ(panel->FindChild("Panel/Stock/Icon")->LocalScale().x, 1);
  EXPECT_TRUE(player.CanTap("bingo_boost_meter_view/Panel/Fire/Level3"));

  meter->level = 0;
  meter->ratio = 0;
  meter->cooldown = true;
  meter->cooldownShare = 0.8f;
  meter->cooldownSeconds = 4;
  meter->PowerUpOnCooldown();
  RunFrames(1);
  EXPECT_FLOAT_EQ(value("Frozen"), 0);
  EXPECT_TRUE(player.SeesNo("bouncing_arrow"));
  view->Dismiss();
  player.Wait(0.3);
}

// The meter put away while a level's bar fills, and brought back, ends the gain: the next level's
// bar shows, rather than the last one standing full.
TEST_F(HudTest, AMeterPutAwayMidGainShowsTheNewLevelOnItsReturn) {
  const auto meter = New<FakeMeter>();
  const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
  view->Present();
  const Ref<SceneObject> panel = MeterMidGain(*meter);
  ASSERT_TRUE(panel);
  const std::string bars = "bingo_boost_meter_view/Panel/Bars/";
  panel->SetActive(false);
  RunFrames(2);
  panel->SetActive(true);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(bars + "Level0")) << "the filled level's bar still stands";
  ASSERT_TRUE(player.Sees(bars + "Level1"));
  EXPECT_FLOAT_EQ(player.Find(bars + "Level1")->GetComponent<Slider>()->Value(), 0.5f);
  view->Dismiss();
  player.Wait(0.3);
}

// The meter put away while its frozen bar drains, or while a bar grows, lost the routine that moved
// it: back, the drain goes on from the share the cooldown has left, and a bar stands at its share.
TEST_F(HudTest, AMeterPutAwayMidSlideGoesOnFromWhereItsBarsShouldBe) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  const Ref<SceneObject> panel = player.Find("bingo_boost_meter_view");
  ASSERT_TRUE(panel);
  // Read on the panel itself: back, it fades in before the player sees it.
  const auto value = [&](const std::string& bar) {
    return panel->FindChild("Panel")
        ->FindChild("Bars")
        ->FindChild(bar)
        ->GetComponent<Slider>()
        ->Value();
  };

  meter->Charge(0.8f);
  player.Wait(0.1);
  panel->SetActive(false);
  RunFrames(2);
  panel->SetActive(true);
  RunFrames(1);
  EXPECT_FLOAT_EQ(value("Level0"), 0.8f) << "the bar stood where its growth was cut";

  meter->level = 0;
  meter->ratio = 0;
  meter->cooldown = true;
  meter->cooldownShare = 0.8f;
  meter->cooldownSeconds = 4;
  meter->PowerUpOnCooldown();
  player.Wait(1);
  panel->SetActive(false);
  RunFrames(2);
  meter->cooldownShare = 0.4f;
  meter->cooldownSeconds = 2;
  panel->SetActive(true);
  RunFrames(1);
  EXPECT_NEAR(value("Frozen"), 0.4f, 0.05f) << "the drain stood still where it was put away";
  player.Wait(2.2);
  EXPECT_FLOAT_EQ(value("Frozen"), 0) << "the drain never ended";
  view->Dismiss();
  player.Wait(0.3);
}

// A change of the round's state touches the buttons and the arrow only: the bars stand as they are,
// the empty one at its little share and a growing one going on, rather than drop to the bare ratio.
// A return from the background, which draws the meter afresh, shows the little share again.
TEST_F(HudTest, TheMetersEmptyBarKeepsItsLittleShareThroughAStateChangeAndAReturn) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  const auto value = [&] {
    return player.Find("bingo_boost_meter_view/Panel/Bars/Level0")->GetComponent<Slider>()->Value();
  };
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  meter->Charge(0);
  player.Wait(0.5);
  ASSERT_FLOAT_EQ(value(), 0.1f);
  meter->GameStateChanged();
  player.Wait(0.5);
  EXPECT_FLOAT_EQ(value(), 0.1f) << "the empty bar lost its little share";
  // A return from the background draws the meter afresh, the little share included.
  engine->SetPaused(true);
  engine->SetPaused(false);
  player.Wait(0.5);
  EXPECT_FLOAT_EQ(value(), 0.1f) << "the empty bar lost its little share on the return";

  meter->Charge(0.6f);
  player.Wait(0.15);
  const float midway = value();
  meter->GameStateChanged();
  RunFrames(1);
  EXPECT_GE(value(), midway) << "the growing bar dropped back";
  player.Wait(0.5);
  EXPECT_FLOAT_EQ(value(), 0.6f);
  view->Dismiss();
  player.Wait(0.3);
}

// The meter's own component switched off and on while a level's bar fills keeps its routine: the
// gain ends once, when that routine does, and the next level's bar then rises once to its share.
TEST_F(HudTest, AMeterSwitchedOffAloneMidGainEndsTheGainOnce) {
  const auto meter = New<FakeMeter>();
  const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
  view->Present();
  const Ref<SceneObject> panel = MeterMidGain(*meter);
  ASSERT_TRUE(panel);
  const std::string bars = "bingo_boost_meter_view/Panel/Bars/";
  const Ref<PowerUps::PowerUpMeterView> component =
      panel->GetComponent<PowerUps::PowerUpMeterView>();
  ASSERT_TRUE(component);
  component->SetEnabled(false);
  RunFrames(1);
  component->SetEnabled(true);
  RunFrames(1);
  EXPECT_TRUE(player.Sees(bars + "Level0"))
      << "the gain ended as the meter came back, and its routine, still running, ends it again";
  float highest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    RunFrames(1);
    const Ref<SceneObject> next = player.Find(bars + "Level1");
    if (!next || !next->IsActiveInHierarchy()) continue;
    const float value = next->GetComponent<Slider>()->Value();
    EXPECT_GE(value + 1e-4f, highest) << "the next level's bar dropped back at frame " << frame;
    highest = std::max(highest, value);
  }
  EXPECT_FLOAT_EQ(highest, 0.5f);
  view->Dismiss();
  player.Wait(0.3);
}

TEST_F(HudTest, AnArrowPointsAtTheFullMeterUntilACooldownStarts) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
  player.Wait(0.3);
  EXPECT_TRUE(player.SeesNo("bouncing_arrow")) << "nothing to fire yet";

  meter->Charge(3);
  player.WaitFor("bouncing_arrow");
  player.Wait(0.5);
  // It sits off the panel's left edge, pointing at it.
  const auto arrow = Sight::OwnArea(*player.Find("bouncing_arrow"));
  const auto panel = Sight::OwnArea(*player.Find("bingo_boost_meter_view/Panel"));
  ASSERT_TRUE(arrow && panel);
  EXPECT_LT(arrow->Center().x, panel->Center().x);
  player.Screenshot("round_hud_meter_arrow");

  // A touch elsewhere leaves it; the cooldown that firing starts takes it away.
  player.Tap("Card (0)/Tiles/Tile7");
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("bouncing_arrow"));
  meter->cooldown = true;
  meter->PowerUpOnCooldown();
  player.WaitUntilGone("bouncing_arrow");

  // Back at the top when the cooldown ends, and gone with the panel.
  meter->cooldown = false;
  meter->PowerUpCooldownComplete();
  player.WaitFor("bouncing_arrow");
  view->Dismiss();
  player.WaitUntilGone("bouncing_arrow");
}

// The arrow belongs to the room's frame: a dialog that opened over the room covers it, also when
// the arrow comes back after the dialog (the level-up dialog and the card picker met it so).
TEST_F(HudTest, TheMeterArrowThatComesBackUnderADialogStaysUnderIt) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  meter->Charge(3);
  player.WaitFor("bouncing_arrow");
  meter->cooldown = true;
  meter->PowerUpOnCooldown();
  player.WaitUntilGone("bouncing_arrow");

  const Ref<SceneObject> dialog = ShowView("message_dialog");
  ASSERT_TRUE(dialog);
  meter->cooldown = false;
  meter->PowerUpCooldownComplete();
  player.Wait(0.5);
  player.Screenshot("round_hud_meter_arrow_under_dialog");
  EXPECT_TRUE(player.SeesNo("bouncing_arrow")) << "the dialog covers it";

  player.Tap("message_dialog/Close");
  player.WaitUntilGone("message_dialog");
  player.WaitFor("bouncing_arrow");
  player.Wait(0.5);
  player.Screenshot("round_hud_meter_arrow_back");
  // It stands with the meter in the room's frame, under the card picker's place in that frame.
  const auto place = [&](const SceneObject& object, const SceneObject& within) {
    const SceneObject* top = &object;
    while (top->Parent() && top->Parent() != &within) top = top->Parent();
    return top->Parent() == &within ? top->SiblingIndex() : -1;
  };
  const Ref<SceneObject> frame = Sight::Named("game_hud_root_view").at(0);
  ASSERT_GE(place(*player.Find("bouncing_arrow"), *frame), 0) << "in the room's frame";
  EXPECT_LT(place(*player.Find("bouncing_arrow"), *frame),
            place(*frame->FindChild("CardPickerStateContainer"), *frame))
      << "the card picker covers the arrow";
  view->Dismiss();
  player.WaitUntilGone("bouncing_arrow");
}

// With nothing in stock the meter offers the round's package, its amount and its price, and the
// arrow points at the offer; a package that can't be bought leaves the empty plate and no arrow.
TEST_F(HudTest, AnEmptyStockOffersThePackageAndPointsAtItOnlyWhileItCanBeBought) {
  const auto meter = New<FakeMeter>();
  const auto package = New<FakePackage>();
  meter->stock = 0;
  meter->package = package;
  meter->canBuy = true;
  const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
  view->Present();
  StartRound(2, 2);
  player.WaitFor("bingo_boost_meter_view/Panel/Buy");
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Buy/Amount"), "5");
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Buy/Cost"), "30");
  EXPECT_TRUE(player.SeesNo("bingo_boost_meter_view/Panel/Empty"));
  EXPECT_TRUE(player.SeesNo("bingo_boost_meter_view/Panel/Fire/Level0"));
  player.WaitFor("bouncing_arrow");
  player.Wait(0.5);
  player.Screenshot("round_hud_meter_offer");
  player.Tap("bingo_boost_meter_view/Panel/Buy");
  EXPECT_EQ(package->bought, 1);

  meter->canBuy = false;
  meter->PowerUpInventoryChanged();
  player.WaitFor("bingo_boost_meter_view/Panel/Empty");
  EXPECT_TRUE(player.SeesNo("bingo_boost_meter_view/Panel/Buy"));
  player.WaitUntilGone("bouncing_arrow");
  player.Screenshot("round_hud_meter_empty");
  view->Dismiss();
  player.Wait(0.3);
}

// The meter is kept for the round: an offer whose price names no currency picture shows the
// template's, not the currency of the offer before it.
TEST_F(HudTest, AnOfferWithoutAPricePictureShowsNoneOfTheOfferBefore) {
  const auto meter = New<FakeMeter>();
  const auto package = New<FakePackage>();
  package->priceImage = "currency_coins";
  meter->stock = 0;
  meter->package = package;
  meter->canBuy = true;
  const auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
  view->Present();
  StartRound(2, 2);
  player.WaitFor("bingo_boost_meter_view/Panel/Buy");
  const auto icon = player.Find("bingo_boost_meter_view/Panel/Buy/CostIcon")->GetComponent<Image>();
  const auto shown = [&] {
    return icon->IsEnabled() && icon->GetSprite() ? icon->GetSprite()->Name() : std::string();
  };
  player.Wait(0.3);
  EXPECT_EQ(shown(), "currency_coins");
  package->priceImage = "";
  meter->PowerUpInventoryChanged();
  player.Wait(0.3);
  EXPECT_EQ(shown(), "currency_gems") << "the coins of the offer before";
  view->Dismiss();
  player.Wait(0.3);
}

// The meter stays up from one power-up to the next: the picture of one still on its way when the
// round has none left to fire never lands on the hidden icon, where it came up there at its
// arrival.
TEST_F(HudTest, APowerUpsPictureStillOnItsWayNeverShowsOnceNoneIsActive) {
  const auto meter = New<FakeMeter>();
  const auto view = PresentTheMeter(meter);
  player.WaitFor("bingo_boost_meter_view/Panel");
  const Ref<Image> icon = SceneObject::Find("bingo_boost_meter_view")
                              ->FindChild("Panel/Stock/Icon")
                              ->GetComponent<Image>();
  LoadPicturesLate();
  meter->active = New<PictureOnlyPowerUp>("power_up_bomb");
  meter->ActivePowerUpUpdated();
  meter->active = nullptr;
  meter->ActivePowerUpUpdated();
  player.Wait(0.3);
  EXPECT_FALSE(icon->IsEnabled()) << "the picture of the power-up before landed";
  view->Dismiss();
  player.Wait(0.3);
}

// The offer stands while the stock is empty: a second finger on it in the frame of the first,
// after the first filled the stock, buys nothing more.
TEST_F(HudTest, TwoFingersOnTheOfferBuyThePackageOnce) {
  TwoFingersOnTheOffer(/*purchaseFillsTheStock=*/true);
}

// Also when the purchase leaves the stock empty, as a package of no power-ups does: the offer still
// stands then, but for a press of a later frame.
TEST_F(HudTest, TwoFingersOnAnOfferThatLeavesTheStockEmptyBuyItOnce) {
  TwoFingersOnTheOffer(/*purchaseFillsTheStock=*/false);
}

// The round charges the meter and fires it as it takes the price: with a power-up whose cooldown is
// none, the offer would stand again for the second finger of the frame, which would pay again.
TEST_F(HudTest, TwoFingersOnTheInstantPowerUpPayForItOnce) {
  const auto meter = New<FakeMeter>();
  const auto view = New<PowerUps::InstantPowerUpPurchaseViewController>(meter, meter);
  view->Present();
  StartRound(2, 2);
  player.WaitFor("instant_boost_canvas/Panel/Buy");
  player.ClickInOneFrame({"instant_boost_canvas/Panel/Buy", "instant_boost_canvas/Panel/Buy"});
  player.Wait(0.1);
  EXPECT_EQ(meter->instantPressed, 1);
  view->Dismiss();
  player.Wait(0.3);
}

// The offer hides when the meter reaches its top and stands again once the power-up has fired. With
// no cooldown between, it is wanted again while it is still on its way out: it comes back, rather
// than stay away until the meter's next level.
TEST_F(HudTest, TheInstantOfferWantedAgainWhileItHidesComesBack) {
  const auto meter = New<FakeMeter>();
  const auto view = New<PowerUps::InstantPowerUpPurchaseViewController>(meter, meter);
  view->Present();
  StartRound(2, 2);
  player.WaitFor("instant_boost_canvas/Panel/Buy");
  player.Wait(0.5);
  meter->Charge(3);
  meter->MeterChargeLevelGained();
  RunFrames(2);
  meter->Charge(0);
  meter->PowerUpCooldownComplete();
  player.Wait(1.5);
  EXPECT_TRUE(player.Sees("instant_boost_canvas/Panel/Buy")) << "the offer stayed away";

  // Wanted again and then not, before its hide has ended: it stays away.
  meter->Charge(3);
  meter->MeterChargeLevelGained();
  RunFrames(2);
  meter->Charge(0);
  meter->PowerUpCooldownComplete();
  meter->cooldown = true;
  meter->PowerUpOnCooldown();
  player.Wait(1.5);
  EXPECT_FALSE(player.Sees("instant_boost_canvas/Panel/Buy")) << "shown during a cooldown";
  view->Dismiss();
  player.Wait(0.3);
}

// The panel waits in its pool for the next round, and its objects may go with the room's scene
// while it shows: neither keeps the meter's controller, which the round's power-ups let go of.
TEST_F(HudTest, TheMeterPanelHoldsNoControllerOnceHiddenOrGone) {
  StartRound(2, 2);
  for (const bool hiddenFirst : {true, false}) {
    SCOPED_TRACE(hiddenFirst ? "hidden, then let go" : "gone while it shows");
    const auto meter = New<FakeMeter>();
    auto view = New<PowerUps::PowerUpMeterViewController>(meter, meter);
    const Weak<PowerUps::PowerUpMeterViewController> held = view;
    view->Present();
    player.WaitFor("bingo_boost_meter_view/Panel/Fire/Level0");
    if (hiddenFirst) {
      view->Dismiss();
      player.WaitUntilGone("bingo_boost_meter_view/Panel/Fire/Level0");
    } else {
      Destroy(*player.Find("bingo_boost_meter_view"));
    }
    view = nullptr;
    player.Wait(0.5);
    EXPECT_FALSE(held) << "the meter's panel keeps its controller";
  }
}

// A round's panel whose template comes without what it shows goes, and says so, and the next
// showing is whole. A bare meter used to stay unseen in its manager for the rest of the run; the
// other panels stood bare over the round and then waited in their pools to be handed, as they
// came, to the next round.
TEST_F(HudTest, ARoundPanelThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  const auto meter = New<FakeMeter>();
  auto panels = RoundPanelsAndTheSwitch(meter);
  panels.emplace_back(PowerUps::InstantPowerUpPurchaseViewController::kViewPrefabName, [meter] {
    return New<PowerUps::InstantPowerUpPurchaseViewController>(meter, meter);
  });
  for (const auto& [name, make] : panels) {
    SCOPED_TRACE(name);
    const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
    const auto panel = make();
    panel->Present();
    player.Wait(1);
    EXPECT_FALSE(bare) << "the bare panel stays";
    panel->Dismiss();
    player.Wait(1);

    const auto next = make();
    next->Present();
    player.Wait(1);
    std::vector<Ref<SceneObject>> shown;
    for (const Ref<SceneObject>& object : Scenes::AllObjects(Inactive::Include)) {
      if (object->Name() == name && object->IsActiveSelf()) shown.push_back(object);
    }
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(!shown.empty() && shown.front()->ChildCount() > 0)
        << "the next round was handed the bare panel";
    next->Dismiss();
    player.Wait(1);
  }
}

TEST_F(HudTest, TheEndOfRoundBannerGoesByItselfAndSaysSoOnce) {
  StartRound(1, 1);
  const auto banner = New<BingoTransitionMessageViewController>("All the bingos are taken!", "");
  int dismissed = 0;
  banner->ViewControllerDismissed +=
      Closure([&dismissed](const Ref<BingoTransitionMessageViewController>&) { ++dismissed; });
  BingoTransitionMessageViewController::Present(banner, UI::ViewPresentation::Immediate);
  player.WaitFor("post_bingo_message/Panel/Ribbon/Label");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("All the bingos are taken!"));
  const auto containers = [] {
    return std::ranges::count_if(Scenes::AllObjects(Inactive::Include), [](const auto& object) {
      return object->Name() == BingoTransitionMessageViewController::kParticleContainer;
    });
  };
  EXPECT_EQ(containers(), 1);
  player.Screenshot("round_banner");
  player.WaitUntilGone("post_bingo_message/Panel/Ribbon/Label", 5);
  player.Wait(0.3);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(containers(), 0);
}

TEST_F(HudTest, AFinishedRoundLeavesNothingOfItsCardsInTheHudsPools) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const Weak<FakeCard> card = cards->cards[4];
  // As the round's end does: its panels and cards go, and the HUD stays for the next round.
  hud->DisposeGameSubviewControllers();
  DisposeCards();
  cards = nullptr;
  caller = nullptr;
  paging = nullptr;
  player.Wait(1);  // views hide first; what nothing holds goes at the end of a frame
  EXPECT_FALSE(card) << "a view waiting to be used again keeps the round's card";
}

// Four cards to a page have their buttons placed in the interface where the cards stand in the
// room's view: a window that takes a new size moves the one against the other and has the cards
// fitted again, and each button keeps under its card, where two stood off their cards and two off
// the screen.
TEST_F(HudTest, EachBingoButtonKeepsUnderItsCardWhenTheWindowTakesANewSize) {
  Screen::SetResolution(1024, 768);
  StartRound(4, 4);
  const Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::MainViewManager();
  ASSERT_TRUE(manager);
  const auto expectUnderTheirCards = [&](const char* size) {
    const auto buttons = manager->Owner().GetComponentsInChildren<BingoButtonView>();
    ASSERT_EQ(buttons.size(), 4u) << size;
    for (int card = 0; card < 4; ++card) {
      const Ref<SceneObject> face = player.Find(Format("Card ({0})", card));
      ASSERT_TRUE(face) << card;
      const Ref<SceneObject> anchor = face->FindChild("ButtonAnchor");
      ASSERT_TRUE(anchor) << card;
      const Vector3 place =
          UI::ViewManagerExtensions::ViewPositionFromWorldPosition(manager, anchor->Position());
      float nearest = std::numeric_limits<float>::max();
      for (const auto& button : buttons) {
        nearest = std::min(nearest, glm::length(button->Owner().Position() - place));
      }
      EXPECT_LT(nearest, 1e-3) << "card " << card << " at " << size;
    }
    EXPECT_EQ(player.FindAll("bingo_button_view").size(), 4u) << size;
  };
  expectUnderTheirCards("1024x768");
  for (const auto& [width, height] : {std::pair{1600, 720}, std::pair{1280, 720}}) {
    Screen::SetResolution(width, height);
    // As the device reports the new screen's safe area.
    UI::SafeAreaUtils::Instance()->CheckForSafeAreaUpdate();
    player.Wait(0.1);
    const char* size = width == 1600 ? "1600x720" : "1280x720";
    expectUnderTheirCards(size);
    // The cards stand where a fit to the area as it is now puts them.
    const Vector3 card = player.Find("Card (0)")->Position();
    UI::SafeAreaUtils::Instance()->SetSafeArea({});
    UI::SafeAreaUtils::Instance()->CheckForSafeAreaUpdate();
    player.Wait(0.1);
    EXPECT_LT(glm::length(player.Find("Card (0)")->Position() - card), 1e-3) << size;
  }
  player.Screenshot("round_hud_four_cards_1280x720");
}

// The drum is fitted to the rail as the wheel comes up; a window that then takes a new size gives
// the rail another shape, and the drum keeps to it, whatever angle a swipe has left it at, where it
// reached from the top bar to the screen's foot.
TEST_F(HudTest, TheWheelsDrumKeepsToItsRailWhenTheWindowTakesANewSize) {
  Screen::SetResolution(1024, 768);
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const auto drum = player.Find("wheel_container_single_card/Drum");
  ASSERT_TRUE(drum);
  const Ref<ScaleMeshToFitUI> scaler = drum->GetComponent<ScaleMeshToFitUI>();
  ASSERT_TRUE(scaler);
  const auto expectFitted = [&](const char* size) {
    EXPECT_NEAR(scaler->MeshBoundSize().x, scaler->UIBoundSize().x, 0.01) << size;
    EXPECT_NEAR(scaler->MeshBoundSize().y, scaler->UIBoundSize().y, 0.01) << size;
  };
  expectFitted("1024x768");
  Screen::SetResolution(1600, 720);
  player.Wait(0.1);
  expectFitted("1600x720");
  player.Screenshot("round_hud_wheel_1600x720");
  // Turned by a swipe as the window changes, and back to its resting angle.
  drum->SetLocalEulerAngles({40, 0, 0});
  Screen::SetResolution(1280, 720);
  player.Wait(0.1);
  drum->SetLocalEulerAngles({10, 0, 0});
  expectFitted("1280x720");
}

TEST_F(HudTest, MoreCardsThanAPageTurnByTheirTabs) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  EXPECT_EQ(player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab").size(), 6u);
  EXPECT_TRUE(player.Sees("Card (3)"));
  // The drum under the rail is turned to its resting angle and fitted to the rail.
  const auto drum = player.Find("wheel_container_single_card/Drum");
  ASSERT_TRUE(drum);
  const Ref<ScaleMeshToFitUI> scaler = drum->GetComponent<ScaleMeshToFitUI>();
  ASSERT_TRUE(scaler);
  EXPECT_NEAR(drum->LocalEulerAngles().x, 10, 0.01);
  EXPECT_GT(scaler->UIBoundSize().y, 0);
  EXPECT_NEAR(scaler->MeshBoundSize().x, scaler->UIBoundSize().x, 0.01);
  EXPECT_NEAR(scaler->MeshBoundSize().y, scaler->UIBoundSize().y, 0.01);
  player.Screenshot("round_hud_wheel");
  const auto tabs = player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab");
  player.Tap(tabs[5]);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  EXPECT_TRUE(player.Sees("Card (5)"));
  const Ref<FakeCard> card = cards->cards[4];
  caller->Call(card->Tile(7)->Number());
  player.Tap("Card (4)/Tiles/Tile7");
  EXPECT_TRUE(card->Tile(7)->IsCorrectlyDaubed());
  player.Tap(tabs[0]);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 0);

  // A finger drawn down the tabs brings up the page of each tab that it passes.
  const auto middle = [](const Ref<SceneObject>& tab) { return Sight::OwnArea(*tab)->Center(); };
  player.DragAt(middle(tabs[0]), middle(tabs[5]), 0.5);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  player.DragAt(middle(tabs[5]), middle(tabs[1]), 0.5);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 0);

  // A swipe on the pager turns the page, either way round.
  player.Screenshot("round_hud_wheel_pager");
  // and the drum under it turns with the finger, one way and then the other.
  ASSERT_TRUE(drum->GetComponent<WheelScrollLayout>());
  const auto turn = [&] { return std::remainder(drum->LocalEulerAngles().x, 360.0f); };
  player.Drag("wheel_container_single_card/Rail/Pager", {0, 70});
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  const float up = turn() - 10;
  EXPECT_GT(std::abs(up), 5) << "the drum stayed still";
  player.Screenshot("round_hud_wheel_drum_turned");
  const float before = turn();
  player.Drag("wheel_container_single_card/Rail/Pager", {0, -70});
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 0);
  EXPECT_LT((turn() - before) * up, 0) << "the drum turned the same way again";
}

// The pager's arrows look like buttons, and are: a tap on one turns the page as a swipe would,
// down a page on and up a page back, round past either end.
TEST_F(HudTest, ATapOnAPagerArrowTurnsThePage) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  ASSERT_EQ(paging->ActivePageId(), 0);
  player.Tap("wheel_container_single_card/Rail/Pager/Down");
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  EXPECT_TRUE(player.Sees("Card (5)"));
  player.Tap("wheel_container_single_card/Rail/Pager/Up");
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 0);
  EXPECT_TRUE(player.Sees("Card (3)"));
  player.Tap("wheel_container_single_card/Rail/Pager/Up");
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
}

// Two fingers on a pager arrow in one frame turn one page: with two pages the second turned it
// straight back, and the tap did nothing.
TEST_F(HudTest, TwoFingersOnAPagerArrowInOneFrameTurnOnePage) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  ASSERT_EQ(paging->ActivePageId(), 0);
  player.ClickInOneFrame({"wheel_container_single_card/Rail/Pager/Down",
                          "wheel_container_single_card/Rail/Pager/Down"});
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  EXPECT_TRUE(player.Sees("Card (5)"));
}

// The drum under the pager turns a face with each arrow's page, smoothly, and settles exactly on
// the face nearest its centre, the way a swipe that turns the page that way turns it. Two fingers
// on an arrow in one frame turn one page, and the drum one face.
TEST_F(HudTest, APagerArrowTurnsTheDrumAFaceWithItsPage) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const auto drum = player.Find("wheel_container_single_card/Drum");
  ASSERT_TRUE(drum);
  // About the drum's axis, in (-180, 180]; its faces are a quarter turn apart.
  const auto angle = [&] {
    const Vector3 forward = drum->LocalRotation() * Vector3(0, 0, 1);
    return std::atan2(forward.y, forward.z) * -57.29578f;
  };
  const auto between = [](float from, float to) { return std::remainder(to - from, 360.0f); };
  const float rest = angle();
  ASSERT_NEAR(rest, 10, 0.01);

  player.Tap("wheel_container_single_card/Rail/Pager/Down");
  player.Wait(0.1);
  const float midway = between(rest, angle());
  EXPECT_GT(std::abs(midway), 1) << "the drum stayed still";
  EXPECT_LT(std::abs(midway), 80) << "the drum jumped rather than turned";
  player.Wait(3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  const float stepped = angle();
  EXPECT_NEAR(std::remainder(stepped, 90.0f), 0, 0.01) << "settled on a face";
  EXPECT_NEAR(std::abs(between(rest, stepped)), 90, 10.01) << "a face a page";
  const float way = between(rest, stepped) > 0 ? 90 : -90;

  player.ClickInOneFrame({"wheel_container_single_card/Rail/Pager/Down",
                          "wheel_container_single_card/Rail/Pager/Down"});
  player.Wait(3);
  EXPECT_EQ(paging->ActivePageId(), 0) << "one page on, round past the end";
  EXPECT_NEAR(between(stepped, angle()), way, 0.01) << "one face more, not two";

  player.Tap("wheel_container_single_card/Rail/Pager/Up");
  player.Wait(3);
  EXPECT_EQ(paging->ActivePageId(), 1);
  EXPECT_NEAR(between(stepped, angle()), 0, 0.01) << "a page back turns a face back";

  // A swipe that turns the page on turns the drum the way the arrow for it does.
  player.Drag("wheel_container_single_card/Rail/Pager", {0, 70});
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 0);
  EXPECT_GT(between(stepped, angle()) * way, 0) << "the arrow turned the drum against the swipe";
}

TEST_F(HudTest, TwelveCardsTabsAllStandAboveThePagerAndThePagerTurnsEveryPage) {
  StartRound(12, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const auto tabs = player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab");
  ASSERT_EQ(tabs.size(), 12u);
  const Rect pager = *Sight::OwnArea(*player.Find("wheel_container_single_card/Rail/Pager"));
  for (const auto& tab : tabs) {
    const Rect area = *Sight::OwnArea(*tab);
    EXPECT_GE(area.Min().y, pager.Max().y) << tab->Name() << " runs under the pager";
    EXPECT_GE(area.Size().y, 28) << "a tab must stay big enough to tap";
  }
  player.Screenshot("round_hud_wheel_twelve");
  player.Tap(tabs[11]);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 2);
  // Swipes up the pager run on into the tabs, and still turn one page each, round and round.
  for (const int page : {0, 1, 2}) {
    player.Drag("wheel_container_single_card/Rail/Pager", {0, 70});
    player.Wait(0.3);
    EXPECT_EQ(paging->ActivePageId(), page);
  }
}

TEST_F(HudTest, TheTabsOfOneRoundServeTheNext) {
  const auto tabs = [this] {
    player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
    std::vector<SceneObject*> found;
    for (const auto& tab : player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab"))
      found.push_back(tab.Get());
    std::ranges::sort(found);
    return found;
  };
  StartRound(6, 4);
  const std::vector<SceneObject*> first = tabs();
  ASSERT_EQ(first.size(), 6u);
  hud->DisposeGameSubviewControllers();
  DisposeCards();
  player.Wait(1);
  const Ref<Core::IObjectPool> pool = Core::ObjectPoolFactory::GetObjectPool();
  EXPECT_EQ(pool->ObjectCount("wheel_tab"), 6);

  StartRound(6, 4);
  EXPECT_EQ(tabs(), first) << "the next round made its tabs anew";
  EXPECT_EQ(pool->ObjectCount("wheel_tab"), 0);
  player.Tap(player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab")[5]);
  player.Wait(0.3);
  EXPECT_EQ(paging->ActivePageId(), 1) << "a tab of the last round turns this one's pages";
  player.Screenshot("round_hud_wheel_next_round");
}

/// Every card counts as won: what another game type might add to the tabs' test.
class EveryCardWon final : public Core::ICriterion<IBingoCardController> {
 public:
  bool IsCriterionMet(const IBingoCardController&) const override { return true; }
};

TEST_F(HudTest, AGameTypeCanWidenWhatATabShowsAsWonUntilItResetsTheTest) {
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const auto tabs = player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab");
  EXPECT_TRUE(player.SeesNo("wheel_tab/WonSelected"));

  WheelTabViewController::ShouldShowBingoTabCriteria()->Or(New<EveryCardWon>());
  player.Tap(tabs[5]);  // the page change redraws the tabs
  player.Wait(0.3);
  EXPECT_EQ(player.FindAll("wheel_tab/WonSelected").size(), 2u);
  EXPECT_EQ(player.FindAll("wheel_tab/Won").size(), 4u);

  WheelTabViewController::ResetCriteria();
  player.Tap(tabs[0]);
  player.Wait(0.3);
  EXPECT_TRUE(player.SeesNo("wheel_tab/WonSelected"));
  EXPECT_TRUE(player.SeesNo("wheel_tab/Won"));
}

// A correct daub on a card off the page sparkles on its tab, one on the page doesn't; and a tab
// lights its hint, for good, once its card could claim and fewer than the hint share (40 %) of the
// round's bingos are left, whoever called the last one, for a player at or below the hint level.
TEST_F(HudTest, ATabSparklesForDaubsOffThePageAndHintsAtACardThatCouldClaimLate) {
  const auto constants = New<AppConstantsMessage>();
  constants->bingoHintsMaxLevel = 15;
  constants->bingoHintsStartsAtRemainingPercentage = 40;
  AppConstants::Instance()->SetData(constants);
  StartRound(6, 4);
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  const auto tabs = player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab");
  ASSERT_EQ(tabs.size(), 6u);
  const auto sparkles = [&](int tab) { return tabs[tab]->FindChild("Effects")->ChildCount(); };
  const auto hinted = [&](int tab) { return tabs[tab]->FindChild("Hint")->IsActiveSelf(); };
  const auto lines = [&](int card) {
    for (int column = 0; column < 5; ++column) {
      const int number = cards->cards[card]->Tile(column * 5)->Number();
      caller->Call(number);
      cards->cards[card]->DaubTile(number);
    }
  };
  lines(0);          // on the page
  lines(4);          // on the next one
  player.Wait(0.1);  // a spark is gone within half a second
  EXPECT_EQ(sparkles(0), 0);
  EXPECT_EQ(sparkles(4), 5);

  const auto opponentBingo = [](int index, int left) {
    Events::EventManager::Broadcast(BingoCalledEvent(index, left));
  };
  opponentBingo(3, 2);
  EXPECT_FALSE(hinted(4)) << "two of five left is not fewer than 40 %";
  Core::UserInfo::Instance()->SetLevel(16);
  opponentBingo(4, 1);
  EXPECT_FALSE(hinted(4)) << "above the hint level";
  Core::UserInfo::Instance()->SetLevel(15);
  Events::EventManager::Broadcast(PlayerBingoCalledEvent(4, 1));
  EXPECT_TRUE(hinted(0));
  EXPECT_TRUE(hinted(4));
  EXPECT_FALSE(hinted(1)) << "a card without a line to claim";
  player.Wait(1);
  EXPECT_EQ(sparkles(4), 0) << "each spark fades out and takes itself away";
  player.Screenshot("round_hud_wheel_hints");

  cards->cards[4]->Bingo();
  player.Tap(tabs[5]);  // the page change redraws the tabs
  player.Wait(0.3);
  EXPECT_TRUE(hinted(4)) << "the hint stays once the card has won";
}

TEST_F(HudTest, OneCardAndNoWheel) {
  StartRound(1, 4, /*localButton=*/false);
  EXPECT_TRUE(player.SeesNo("wheel_container_single_card"));
  const Ref<FakeCard> card = cards->cards[0];
  caller->Call(card->Tile(24)->Number());
  player.Tap("Card (0)/Tiles/Tile24");
  EXPECT_TRUE(card->Tile(24)->IsCorrectlyDaubed());
  player.Wait(0.4);
  player.Screenshot("round_hud_one_card");
  player.Tap("BINGO!");
  EXPECT_TRUE(card->IsLocked());
}

// The player's own notice is the longest one: its words stay inside the pill.
TEST_F(HudTest, TheBingoNoticeKeepsItsWordsInsideItsPill) {
  StartRound(4, 4);
  const auto view = player.WaitFor("bingo_info_and_bingo_left_canvas");
  for (const std::string key : {"GENERAL_TEXT:YOU_GOT_BINGO", "SIMULATED_PLAYERS:GENERAL_BINGO"}) {
    const std::string words =
        Core::AppStrings::Instance()->StringForKey(key, Core::StringUtils::GetOrdinalNumber(3));
    view->GetComponent<SimulatedPlayersView>()->ShowPlayerGotBingoPopUp(words);
    player.Wait(1.5);
    player.Screenshot(key == "GENERAL_TEXT:YOU_GOT_BINGO" ? "round_hud_bingo_notice"
                                                          : "round_hud_others_bingo_notice");
    // News, not a button: it wears no button's picture.
    const auto plate =
        player.Find("bingo_info_and_bingo_left_canvas/Notice")->GetComponent<Image>();
    ASSERT_TRUE(plate && plate->GetSprite());
    EXPECT_FALSE(plate->GetSprite()->Name().starts_with("button_")) << plate->GetSprite()->Name();
    const auto label = player.Find("bingo_info_and_bingo_left_canvas/Notice/Label");
    ASSERT_TRUE(label);
    const auto text = label->GetComponent<SdfText>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), words);
    EXPECT_GE(text->FontSize(), 18.f) << "still readable";
    const Rect box = label->GetRectTransform()->GetRect();
    const auto& vertices = text->GetTextInfo().vertices;
    ASSERT_FALSE(vertices.empty());
    Rect inked = Rect::FromMinMax(vertices[0], vertices[0]);
    for (const Vector3& vertex : vertices) {
      inked = Rect::FromMinMax(glm::min(inked.Min(), Vector2(vertex)),
                               glm::max(inked.Max(), Vector2(vertex)));
    }
    // The glyphs' quads carry a little padding of their own beyond the ink.
    EXPECT_TRUE(inked.x >= box.x && inked.XMax() <= box.XMax())
        << words << " spans " << inked.x << ".." << inked.XMax() << " in " << box.x << ".."
        << box.XMax();
    const float pill = label->Parent()->GetRectTransform()->GetRect().height;
    EXPECT_LE(inked.height, pill) << words;
    player.Wait(2);
  }
}

// Once the others have taken most of the bingos, a card that can claim beats with a ring round
// its button; a card that can't stays as it is.
TEST_F(HudTest, ACardThatCanClaimGetsItsRingWhenTheBingosRunLow) {
  const auto constants = New<AppConstantsMessage>();
  constants->bingoHintsMaxLevel = 15;
  constants->bingoHintsStartsAtRemainingPercentage = 40;
  AppConstants::Instance()->SetData(constants);
  StartRound(4, 4);
  for (const int number : {1, 16, 31, 46, 61}) {  // the first card's top row
    caller->Call(number);
    cards->cards[0]->DaubTile(number);
  }
  player.Wait(0.5);
  const auto rings = [&] { return player.FindAll("bingo_button_view/Hint"); };
  EXPECT_TRUE(rings().empty());
  Events::EventManager::Broadcast(BingoCalledEvent(3, 1));
  player.Wait(0.6);
  player.Screenshot("round_hud_bingo_ring");
  ASSERT_EQ(rings().size(), 1u) << "only the card with a line";
  EXPECT_LT(glm::distance(player.PositionOf("bingo_button_view/Hint"),
                          player.PositionOf("Card (0)/Tiles/Tile2")),
            glm::distance(player.PositionOf("bingo_button_view/Hint"),
                          player.PositionOf("Card (1)/Tiles/Tile2")));
}

TEST_F(HudTest, EachCardSlotsStackHoldsABackForEveryCardThatWillStandThere) {
  AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
  AppUserInfo::Instance()->SetCardsShownPerPage(4);
  bool dealt = false;
  const auto slideIn = New<AnimatedCardCollectionViewController>(
      SceneObject::Find("RoundParent"), 5, Closure([&] { dealt = true; }), nullptr);
  const auto stacks = [] {
    std::vector<int> backs;
    for (const Ref<SceneObject>& object : Scenes::AllObjects()) {
      if (!object->Name().starts_with("slide_in_bingo_cards_view") ||
          !object->IsActiveInHierarchy())
        continue;
      int count = 0;
      for (int i = 0; i < object->ChildCount(); ++i) {
        count += object->Child(i).Name().starts_with("slide_in_bingo_card_item_view") &&
                 object->Child(i).IsActiveInHierarchy();
      }
      backs.push_back(count);
    }
    std::ranges::sort(backs);
    return backs;
  };
  player.WaitUntil("the cards are dealt", [&] { return dealt; });
  // Five cards on pages of four: the first slot holds two.
  EXPECT_EQ(stacks(), (std::vector<int>{1, 1, 1, 2}));
  slideIn->Dispose();
  player.Wait(0.1);
  EXPECT_TRUE(stacks().empty());
}

// The player may change the cards to a page in the round's settings: the round's card area goes
// back to the pool of the layout it was made from, not to the one that the new setting would take,
// where the next round of that layout would get a card area laid out for the other.
TEST_F(HudTest, ACardAreaGoesBackToThePoolOfItsOwnLayoutWhateverThePageSizeIsNow) {
  AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
  const Ref<SceneObject> parent = SceneObject::Find("RoundParent");
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  const auto pooled = [&] {
    return std::pair{pool->ObjectCount(CardCollectionFactory::kSingleCardPrefabName),
                     pool->ObjectCount(CardCollectionFactory::kMultiCardPrefabName)};
  };
  AppUserInfo::Instance()->SetCardsShownPerPage(1);
  const auto round = New<CardCollectionViewController>(parent, 4);
  const auto before = pooled();
  AppUserInfo::Instance()->SetCardsShownPerPage(4);
  round->Dispose();
  EXPECT_EQ(pooled(), std::pair(before.first + 1, before.second));
}

// A slot whose stack comes at once without its view is in at once; the cards are dealt only when
// the other slots' stacks are in too, not when that first slot has said so.
TEST_F(HudTest, TheCardsAreDealtWhenTheLastStackIsInThoughTheFirstCameWithoutItsView) {
  AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
  AppUserInfo::Instance()->SetCardsShownPerPage(4);
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    SlideInBingoCardsViewController::kBingoCardsViewPrefabName, 1,
                                    "");
  int dealt = 0;
  const auto slideIn = New<AnimatedCardCollectionViewController>(
      SceneObject::Find("RoundParent"), 4, Closure([&] { ++dealt; }), nullptr);
  EXPECT_EQ(dealt, 0) << "three stacks have yet to slide in";
  player.WaitUntil("the cards are dealt", [&] { return dealt > 0; });
  player.Wait(0.5);
  EXPECT_EQ(dealt, 1);
  slideIn->Dispose();
}

// A stack, or one of its backs, whose template comes without its view still says it is in, and
// leaves nothing under its slot: the bare stand-in stood there for the rest of the round.
TEST_F(HudTest, AStackOrABackThatComesWithoutItsViewLeavesNothingUnderItsSlot) {
  const Ref<SceneObject> slot = SceneObject::Find("RoundParent");
  for (const bool wholeStack : {true, false}) {
    SCOPED_TRACE(wholeStack ? "the stack" : "a back");
    const size_t before = slot->ChildCount();
    int reported = 0;
    const std::string name = wholeStack
                                 ? SlideInBingoCardsViewController::kBingoCardsViewPrefabName
                                 : SlideInBingoCardsViewController::kBingoCardItemViewPrefabName;
    Core::PrefabLoader::DestroyObject(SceneObject::Create(name), name, 1, "");
    if (wholeStack) {
      const auto stack = New<SlideInBingoCardsViewController>(slot, 2, nullptr);
      stack->SlideInBingoCardsAnimationDone += Closure([&] { ++reported; });
      stack->Present();
      player.WaitUntil("the stack is in", [&] { return reported == 1; });
      player.Wait(0.2);
      EXPECT_EQ(slot->ChildCount(), before);
      stack->Dispose();
    } else {
      const auto back =
          New<SlideInBingoCardItemViewController>(slot, name, "", Closure([&] { ++reported; }));
      back->Present();
      player.WaitUntil("the back is in", [&] { return reported == 1; });
      player.Wait(0.2);
      EXPECT_EQ(slot->ChildCount(), before);
      back->Dismiss();
    }
  }
}

// A stack hidden and shown again plays its backs' slide again, and its last back landed twice:
// the round counted the stack twice and could start before the other stacks were in.
TEST_F(HudTest, AStackThatIsShownAgainReportsItsCardsInOnce) {
  const Ref<SceneObject> slot = SceneObject::Find("RoundParent");
  int reported = 0;
  const auto stack = New<SlideInBingoCardsViewController>(slot, 2, nullptr);
  stack->SlideInBingoCardsAnimationDone += Closure([&] { ++reported; });
  stack->Present();
  player.WaitUntil("the stack is in", [&] { return reported == 1; });
  slot->SetActive(false);
  slot->SetActive(true);
  player.Wait(1);
  EXPECT_EQ(reported, 1);
  stack->Dispose();
}

// The card count comes of the room's served card prices: a stack of more cards than any round holds
// lays out no more backs than its pool keeps, rather than a back for each of them, and one of no
// card lays out one back, whose slide tells that it is in; both are in, once.
TEST_F(HudTest, AStackOfAServedCountLaysOutBetweenOneBackAndAsManyAsItsPoolKeeps) {
  constexpr int kPool = SlideInBingoCardItemViewController::kSlideInBingoCardItemViewPoolLimit;
  const Ref<SceneObject> slot = SceneObject::Find("RoundParent");
  const struct {
    int cards, backs;
  } cases[] = {{std::numeric_limits<int>::max(), kPool}, {100'000, kPool}, {0, 1}, {-3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    const auto stack = New<SlideInBingoCardsViewController>(slot, c.cards, nullptr);
    EXPECT_EQ(stack->PoolCount(), c.backs);
    if (stack->PoolCount() != c.backs) continue;
    int reported = 0;
    stack->SlideInBingoCardsAnimationDone += Closure([&] { ++reported; });
    stack->Present();
    player.WaitUntil("the stack is in", [&] { return reported == 1; });
    player.Wait(0.5);
    EXPECT_EQ(reported, 1);
    stack->Dispose();
  }
}

TEST_F(HudTest, ABackInItsPoolTellsTheCardThatLetItGoNothing) {
  const Ref<SceneObject> slot = SceneObject::Find("RoundParent");
  int landed = 0;
  auto back = New<SlideInBingoCardItemViewController>(
      slot, SlideInBingoCardsViewController::kBingoCardItemViewPrefabName, "",
      Closure([&] { ++landed; }));
  back->Present();
  player.WaitUntil("the back has slid in", [&] { return landed == 1; });
  // The next stack that takes it hears its slide, not the last one.
  const Ref<SceneObject> again = ::Tarnix::Testing::LetGoAndTakeAgain(
      back, slot, SlideInBingoCardsViewController::kBingoCardItemViewPrefabName);
  ASSERT_TRUE(again);
  again->GetComponent<SlideInBingoCardItemView>()->OnBingoCardSlideInFinished();
  player.Wait(1);
  EXPECT_EQ(landed, 1);
  Destroy(again);
}

// A panel presented again while it shows, as the meter is when the player backs out of the
// auto-daub offer into the card selection, stays the one panel, and its dismissal takes it off the
// screen.
TEST_F(HudTest, APanelPresentedAgainWhileItShowsStaysOneAndGoesAtItsDismissal) {
  const auto meter = New<FakeMeter>();
  StartRound(2, 2);
  for (const auto& [name, make] : RoundPanels(meter)) {
    const auto panel = make();
    panel->Present();
    player.Wait(1);
    ASSERT_EQ(player.FindAll(name).size(), 1u) << name;
    panel->Present();
    player.Wait(1);
    EXPECT_EQ(player.FindAll(name).size(), 1u) << name;
    panel->Dismiss();
    player.Wait(1);
    EXPECT_EQ(player.FindAll(name).size(), 0u) << name;
  }
}

}  // namespace

}  // namespace Tarnix::Game::Bingo
