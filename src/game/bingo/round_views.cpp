/*
 * Connects the round's model to its screen: `Install` stores closures in shared slots, and the
 * round's code gets its views through them without naming a view class. One closure wraps the card
 * area in an adapter, another assembles the HUD panels from a `RoundPanelsSource`, and others make
 * the power-up meter and the card wheel. Nothing is built at installation except the closures;
 * views come into being when a maker is called. `Install` therefore has to run before the first
 * round that should be visible is configured.
 */
#include "game/bingo/round_views.h"

#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/i_card_collection_view_controller.h"
#include "game/bingo/instant_power_ups/instant_power_up_purchase_view.h"
#include "game/bingo/post_game/auto_start_hud_view_controller.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/round_view_makers.h"
#include "game/bingo/views/balls/ball_called_table.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"
#include "game/bingo/views/cards/card_collection_view.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game/bingo/views/hud/simulated_players_view.h"
#include "game/bingo/views/power_ups/power_up_meter_view.h"

namespace Tarnix::Game::Bingo::RoundViews {
namespace {

/// The card area as the round's collection drives it.
class RoundCardCollectionView final : public ICardCollectionViewController {
 public:
  // Configures the controller at once, so that it already has its cards and paging model when
  // `StartGame` is forwarded to it.
  RoundCardCollectionView(const Ref<SceneObject>& parent, int cardCount,
                          const Ref<ICardCollectionData>& cards,
                          const Ref<ICardCollectionPagingModel>& paging)
      : _controller(New<CardCollectionViewController>(parent, cardCount)) {
    _controller->Configure({.cardCollectionData = cards, .pagingModel = paging});
  }

  void StartGame() override { _controller->StartGame(); }
  void Dispose() override { _controller->Dispose(); }

 private:
  Ref<CardCollectionViewController> _controller;
};

Ref<ICardCollectionViewController> MakeCardCollectionView(
    const Ref<SceneObject>& parent, int cardCount, const Ref<ICardCollectionData>& cards,
    const Ref<ICardCollectionPagingModel>& paging) {
  // The round has set the plain card and tile views before its game type's hooks, which may have
  // put in their own: those stand.
  return New<RoundCardCollectionView>(parent, cardCount, cards, paging);
}

GameHUDSubviewControllersConfig MakeHudPanels(const RoundPanelsSource& source) {
  GameHUDSubviewControllersConfig panels;
  // The ball train fills two parameters of the controller, and the controller in turn fills two
  // slots of the panels. Both slots must hold the same object, or the HUD would configure one view
  // and present another. The called-ball table below follows the same pattern.
  const auto train =
      New<BallTrainViewController>(source.ballTrain, source.ballTrain, source.ballsPerRelease);
  panels.ballTrainViewPresenter = train;
  panels.ballTrainViewConfigurable = train;
  const auto table = New<BallCalledTableViewController>(source.ballTrain, source.ballTrain);
  panels.ballCalledTableViewPresenter = table;
  panels.ballCalledTableViewConfigurable = table;
  panels.simulatedPlayersViewController = New<SimulatedPlayersViewController>(
      source.simulatedPlayers, source.ballTrain, source.simulatedPlayersInformation,
      source.showWinPattern, source.showBingoPopup);
  // The wheel is passed through from the source, not made here, so the slot stays null when the
  // source has none.
  panels.wheelViewController = source.wheelViewController;
  // One for each round: it reads and sets that round's own choice.
  panels.autoStartHUDViewPresenter = New<AutoStartHUDViewController>();
  return panels;
}

}  // namespace

void Install() {
  // Taken by reference: the assignments below must reach the shared makers, and a copy would lose
  // them at the end of this function.
  RoundViewMakers& makers = RoundViewMakers::Current();
  CardCollection::CardCollectionViewMaker() = Closure(
      [](const Ref<SceneObject>& parent, int cardCount, const Ref<ICardCollectionData>& cards,
         const Ref<ICardCollectionPagingModel>& paging) {
        return MakeCardCollectionView(parent, cardCount, cards, paging);
      });
  makers.hudPanels = Closure([](const RoundPanelsSource& source) { return MakeHudPanels(source); });
  // The prefab and the tile factory are set through static calls and so outlast a round. Running
  // this resets both, so a replacement put in for one game type doesn't carry over into the next
  // round.
  makers.plainCardViews = Closure([] {
    BingoCardFactory::SetPrefab(BingoCardFactory::kPrefabName, BingoCardFactory::TileSlotPrefab());
    BingoTileViewControllerFactoryLocator::SetFactory(New<BingoTileViewControllerFactory>());
  });
  // The controller is passed twice, as the ball train is to its view: one object serves both
  // parameters of the meter.
  PowerUps::PowerUpController::MeterViewMaker() =
      Closure([](const Ref<PowerUps::PowerUpController>& controller) -> Ref<IHUDSubviewPresenter> {
        return New<PowerUps::PowerUpMeterViewController>(controller, controller);
      });
  PowerUps::InstantPowerUpPurchaseViewController::Register();
  CardCollection::WheelViewMaker() =
      Closure([](const Ref<ICardCollectionData>& cards,
                 const Ref<ICardCollectionPagingModel>& paging) -> Ref<IHUDSubviewPresenter> {
        return New<WheelViewController>(cards, paging);
      });
}

}  // namespace Tarnix::Game::Bingo::RoundViews
