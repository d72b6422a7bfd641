/*
 * Connects one square of a bingo card to the view that draws it. The view data answers what the
 * square shows by reading the tile, the card, the game type and the daub look at the moment it is
 * asked, so a refresh always draws current state. The controller hands that data to the view,
 * passes taps to the card controller, and turns events from the tile and the card into effects and
 * refreshes. Present starts the subscriptions and Dismiss ends them and gives up the view, so a
 * controller serves one presentation. The factory that builds the pair is replaceable, and must be
 * installed before a card presents its tiles.
 */
#include "game/bingo/views/cards/bingo_tile_view_controller.h"

#include "base/errors.h"
#include "base/static.h"
#include "features/cosmetics/game_customization_manager.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game_data/game_types/game_type.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/user/app_user_info.h"

namespace Tarnix::Game::Bingo {

// A null look is replaced by the default one here, which is why the image getter can use the
// member unchecked.
BingoTileViewData::BingoTileViewData(
    Ref<IBingoTileData> tile, Ref<IBingoCardController> cardController,
    Ref<GameCustomization::IDaubGameCustomization> daubGameCustomization)
    : _tile(std::move(tile)),
      _cardController(std::move(cardController)),
      _daubGameCustomization(daubGameCustomization
                                 ? std::move(daubGameCustomization)
                                 : GameCustomization::DefaultDaubGameCustomization::Instance()) {}

std::string BingoTileViewData::DaubImage() const {
  const SpecialTilesByLayer specialTiles = _tile->SpecialTiles();
  bool hasOther = false;
  // A force daub or win daub decides the image as soon as it is met, and if both lie on the tile
  // the first in iteration order wins. Other special tiles are merely remembered: with a plain
  // special tile in the first layer and a win daub in the second, the result is still the win daub
  // image.
  for (const auto& [layer, tiles] : specialTiles) {
    for (const Ref<ISpecialBingoTile>& specialTile : tiles) {
      if (!specialTile) continue;
      switch (specialTile->SpecialTileId()) {
        case SpecialTileType::ImageForceDaub:
          return _daubGameCustomization->ForceDaubImage();
        case SpecialTileType::WinDaub:
          return _daubGameCustomization->WinDaubImage();
        default:
          hasOther = true;
      }
    }
  }
  return hasOther ? _daubGameCustomization->SpecialTileDaubImage()
                  : _daubGameCustomization->Image();
}

std::string BingoTileViewData::ValidDaubParticleName() const {
  const Ref<GameType> gameType = _cardController->GameType();
  if (!gameType) return {};
  // From the first showing of the extra balls offer in this round, correct daubs use the game
  // type's extra effect.
  if (BingoGameStats::CurrentInstance().ExtraBallsUpsellShowCount >= 1) {
    return gameType->ExtraValidDaubParticleName();
  }
  return gameType->ValidDaubParticleName();
}

std::string BingoTileViewData::InvalidDaubParticleName() const {
  const Ref<GameType> gameType = _cardController->GameType();
  // Without a game type the name is empty, and the view's CreateEffect plays nothing for an empty
  // name. The other effect names follow the same rule.
  return gameType ? gameType->InvalidDaubParticleName() : std::string();
}

std::string BingoTileViewData::InvalidDaubPreventedParticleName() const {
  const Ref<GameType> gameType = _cardController->GameType();
  return gameType ? gameType->InvalidDaubPreventedParticleName() : std::string();
}

std::string BingoTileViewData::UndaubParticleName() const {
  const Ref<GameType> gameType = _cardController->GameType();
  return gameType ? gameType->UndaubParticleName() : std::string();
}

std::string BingoTileViewData::NumberText() const {
  return std::to_string(_tile->Number());
}

bool BingoTileViewData::ShouldShowHints() const {
  // With one or two cards the player can watch every number; hints would only be noise.
  if (!AppUserInfo::IsInstantiated() || !AppUserInfo::Instance()->ShowFlashingTiles()) {
    return false;
  }
  if (BingoGameStats::CurrentInstance().CardCount <= 2) return false;
  if (_cardController->IsAutoDaubOn() || _cardController->IsLockedByBingo()) return false;
  if (!_cardController->IsNumberCalled(_tile->Number())) return false;
  // For a called number the hint shows while the tile is undaubed, or daubed but not correctly; a
  // correct daub ends it.
  return !_tile->IsDaubed() || !_tile->IsCorrectlyDaubed();
}

bool BingoTileViewData::ShouldShowWinPatternIdentifier() const {
  return _cardController->ShowTileAsPartOfBingoedWinPattern(_tile->Index(), _tile->Number());
}

Ref<IBingoTileViewControllerDelegate> NullBingoTileViewControllerDelegate::Instance() {
  // One shared instance, made on first use, stands in wherever no delegate is set. That keeps the
  // controller's delegate non-null, so it is called without checks.
  static Static<Ref<IBingoTileViewControllerDelegate>> instance;
  if (!*instance) *instance = New<NullBingoTileViewControllerDelegate>();
  return *instance;
}

BingoTileViewController::BingoTileViewController(Ref<IBingoTileData> tile,
                                                 Ref<IBingoCardController> cardController,
                                                 Ref<BingoTileView> view,
                                                 Ref<IBingoTileViewDataSource> viewDataSource)
    : _cardController(std::move(cardController)),
      _tile(std::move(tile)),
      _view(std::move(view)),
      _viewDataSource(std::move(viewDataSource)),
      _delegate(NullBingoTileViewControllerDelegate::Instance()) {}

void BingoTileViewController::Present() {
  if (!_view) return;
  // The view is filled before the delegate hears of it, and listeners come last. Present adds
  // subscriptions without clearing earlier ones, so it must not run twice without a Dismiss
  // between. After Dismiss the view is gone and Present does nothing.
  _view->Configure({.DataSource = _viewDataSource, .Delegate = this});
  _delegate->HandleTileViewPresented(*_view);
  AddListeners();
}

void BingoTileViewController::Dismiss() {
  // The member is emptied first, so any event arriving during the dismissal finds no view and is
  // ignored. The delegate is told while the view still has its content, before DisposeView clears
  // it.
  if (const Ref<BingoTileView> view = std::exchange(_view, nullptr)) {
    _delegate->HandleTileViewWillBeDismissed(*view);
    view->DisposeView();
  }
  RemoveListeners();
}

void BingoTileViewController::Dispose() {
  // Dismissing first lets the delegate hear about the view's departure before it is disposed
  // itself.
  Dismiss();
  _delegate->Dispose();
}

void BingoTileViewController::RefreshView() {
  if (_view) _view->Refresh();
}

void BingoTileViewController::SetDelegate(Ref<IBingoTileViewControllerDelegate> vcDelegate) {
  _delegate = vcDelegate ? std::move(vcDelegate) : NullBingoTileViewControllerDelegate::Instance();
}

void BingoTileViewController::AddListeners() {
  using Self = BingoTileViewController;
  // Weak bindings keep the subscriptions from holding the controller alive after its card has let
  // it go.
  _listeners +=
      _tile->TileCorrectlyDaubed.Subscribe(BindWeak(this, &Self::HandleTileCorrectlyDaubed));
  _listeners +=
      _tile->TileIncorrectlyDaubed.Subscribe(BindWeak(this, &Self::HandleTileIncorrectlyDaubed));
  _listeners += _tile->TileUndaubed.Subscribe(BindWeak(this, &Self::HandleTileUndaubed));
  _listeners +=
      _tile->SpecialTileActivated.Subscribe(BindWeak(this, &Self::HandleSpecialTileActivated));
  _listeners +=
      _tile->SpecialTileCollected.Subscribe(BindWeak(this, &Self::HandleSpecialTileCollected));
  _listeners += _cardController->InvalidDaubPrevented.Subscribe(
      BindWeak(this, &Self::HandleInvalidDaubPrevented));
  _listeners += _cardController->CardBingoed.Subscribe(BindWeak(this, &Self::HandleCardBingoed));
  // Once a tile hints, the daubs and the refreshes keep its hint up to date.
  if (!_viewDataSource->ShouldShowHints()) {
    if (const Ref<IBallCallerViewDataSource> caller = _cardController->BallCaller()) {
      _ballsCalled = caller->BallsCalled.Subscribe(BindWeak(this, &Self::HandleBallsCalled));
    }
  }
}

void BingoTileViewController::RemoveListeners() {
  _listeners.Clear();
  _ballsCalled.Reset();
}

// A tap changes the card and draws nothing itself; the effect and redraw follow when the tile
// raises its event. The card is addressed by number, not by tile index.
void BingoTileViewController::HandleTileClicked() {
  const int number = _tile->Number();
  if (_tile->IsDaubed()) {
    _cardController->UndaubTile(number);
  } else {
    _cardController->DaubTile(number);
  }
}

void BingoTileViewController::HandleBallsCalled(const BallList&, int) {
  // This subscription ends with the first call that makes the hint due. If the tile is 42 and
  // hints are otherwise allowed, calls of 7 and 19 return here, and 42 drops the subscription and
  // refreshes the view once.
  if (!_viewDataSource->ShouldShowHints()) return;
  _ballsCalled.Reset();
  RefreshView();
}

void BingoTileViewController::HandleTileCorrectlyDaubed(const Ref<IBingoTileData>&) {
  if (_view) _view->CorrectlyDaubTile();
}

void BingoTileViewController::HandleTileIncorrectlyDaubed(const Ref<IBingoTileData>&) {
  if (_view) _view->IncorrectlyDaubTile();
}

void BingoTileViewController::HandleTileUndaubed(const Ref<IBingoTileData>&) {
  if (_view) _view->UndaubTile();
}

void BingoTileViewController::HandleSpecialTileActivated(
    const Ref<IBingoTileData>&, const Ref<ISpecialBingoTile>& specialTile) {
  // Passing true also plays the activation effect, which the view leaves out when it draws special
  // tiles already present at Configure.
  if (_view && specialTile) _view->ShowSpecialTile(*specialTile, true);
}

void BingoTileViewController::HandleSpecialTileCollected(
    const Ref<IBingoTileData>&, const Ref<ISpecialBingoTile>& specialTile) {
  if (_view && specialTile) _view->CollectSpecialTile(*specialTile);
}

void BingoTileViewController::HandleInvalidDaubPrevented(const Ref<IBingoCardController>&,
                                                         const Ref<IBingoTileData>& tile) {
  // The event comes from the card and reaches the controllers of all its presented tiles, so each
  // compares indices and just the tile concerned plays the effect.
  if (_view && tile && tile->Index() == _tile->Index()) _view->InvalidDaubPrevented();
}

void BingoTileViewController::HandleCardBingoed(int) {
  // A bingo can switch off hints through the card's lock and mark tiles of the winning pattern, so
  // those two are redrawn while number and daub stay untouched.
  if (_view) _view->RefreshHintAndWinPattern();
}

Ref<BingoTileViewController> BingoTileViewControllerFactory::MakeBingoTileViewController(
    const Ref<IBingoTileData>& tileData, const Ref<IBingoCardController>& cardController,
    const Ref<BingoTileView>& tileView,
    const Ref<GameCustomization::IDaubGameCustomization>& daubGameCustomization) {
  // Data and controller receive the same tile and card, so what is drawn and what a tap acts on
  // cannot drift apart.
  const auto data = New<BingoTileViewData>(tileData, cardController, daubGameCustomization);
  return New<BingoTileViewController>(tileData, cardController, tileView, data);
}

void BingoTileViewControllerFactoryLocator::SetFactory(
    Ref<IBingoTileViewControllerFactory> newFactory) {
  *_factory = std::move(newFactory);
}

bool BingoTileViewControllerFactoryLocator::HasFactory() {
  return static_cast<bool>(*_factory);
}

Ref<IBingoTileViewControllerFactory> BingoTileViewControllerFactoryLocator::GetFactory() {
  // PresentTiles asks for the factory before it walks the tiles, so it has to be set even for a
  // card that has none.
  return Installed(
      *_factory,
      "factory not set for IBingoTileViewControllerFactory. Please make sure to call SetFactory "
      "on initialization.");
}

}  // namespace Tarnix::Game::Bingo
