/*
 * Puts a bingo card on screen and keeps it filled as the card behind it changes. The controller
 * obtains a view from the factory and configures it with itself as both delegate and data source;
 * the view then calls back with its own anchors and containers so that the controller can build
 * tiles, overlays, progress panel and bingo button there. A refresh rebuilds the tiles and
 * overlays, while the panel and the button are kept and pointed at the new card. The factory's
 * pool key and template are static, shared by all cards, and need to be set before a card is made
 * from a template.
 */
#include "game/bingo/views/cards/bingo_card_view.h"

#include "assets/pools/object_pool.h"
#include "assets/surfaces/texture_loader.h"
#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "base/listeners.h"
#include "base/log.h"
#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/room_customization.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/views/cards/bingo_button_view.h"
#include "game/bingo/views/cards/bingo_card_overlays.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"
#include "game/bingo/views/cards/i_card_progress_panel.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_game_stats.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game::Bingo {

void BingoCardView::Describe(Fields<BingoCardView>& fields) {
  // The position of a view in tileViews matters: PresentTiles pairs view i with the card's tile
  // data at index i. The view manager is the one optional field, and it is handed to
  // PresentCardProgression as it is, without a null check.
  fields.Required("tileGroupContainer", &BingoCardView::tileGroupContainer);
  fields.Optional("anchorViewManager", &BingoCardView::anchorViewManager);
  fields.Required("bingoButtonAnchor", &BingoCardView::bingoButtonAnchor);
  fields.Required("overlayContainer", &BingoCardView::overlayContainer);
  fields.Required("background", &BingoCardView::background);
  fields.Required("tileViews", &BingoCardView::tileViews);
}
REGISTER_TYPE(BingoCardView);

void BingoCardView::Configure(const BingoCardViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
  // The load for the previous card is stopped before a new picture is chosen, so that its texture
  // does not arrive late and replace the new one.
  if (_textureLoad) _textureLoad->Stop();
  // A room without a card image of its own keeps the template's.
  if (const std::string image = _dataSource->GameCardImage(); image.empty()) {
    ShowPicture(nullptr);
  } else {
    _textureLoad = Core::TextureLoader::LoadTextureOnObject(
        &Owner(), image, Bind(this, &BingoCardView::OnTextureLoaded));
  }
  _delegate->PresentTiles(tileViews);
  // The overlays and the progress panel only show what the card is: one whose template came broken
  // is logged and left out, and the card still gets the others and its bingo button, and the card
  // area that asked for it still lays out its cards.
  const Ref<IBingoCardViewDelegate> parts = _delegate;
  // The calls go through a local Ref, so the delegate stays alive and reachable to the end of this
  // method even if Forget clears the member meanwhile.
  Log::Guard("the bingoed overlay of a card",
             [&] { parts->PresentOverlayBingoed(overlayContainer); });
  Log::Guard("the patterns overlay of a card",
             [&] { parts->PresentOverlayBingoedWinPatterns(overlayContainer); });
  Log::Guard("the lockout overlay of a card",
             [&] { parts->PresentOverlayLockout(overlayContainer); });
  Log::Guard("the auto-daub marker of a card",
             [&] { parts->PresentOverlayAutoDaub(overlayContainer); });
  Log::Guard("the progress panel of a card",
             [&] { parts->PresentCardProgression(anchorViewManager); });
  // Unlike the guarded parts above, the tiles and this button are presented without a guard, so an
  // exception from either leaves Configure and reaches whoever refreshed the card.
  parts->PresentBingoButton(bingoButtonAnchor, &Owner());
}

void BingoCardView::OnTextureLoaded(const Ref<Texture>& texture) {
  ShowPicture(texture);
}

void BingoCardView::ShowPicture(const Ref<Texture>& picture) {
  _templatePicture.Show(*background->GetMaterial(), picture);
}

void BingoCardView::Forget() {
  // The controller holds a Ref to this view and the view holds two back to the controller, so
  // dropping them here also breaks that cycle. Calling this twice does no harm, since the load is
  // taken out of its member before it is stopped.
  if (const auto load = std::exchange(_textureLoad, nullptr)) load->Stop();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void BingoCardView::OnDestroy() {
  if (_textureLoad) _textureLoad->Stop();
}

BingoCardViewController::ProgressPanelMaker& BingoCardViewController::CardProgressPanelMaker() {
  // One maker serves all controllers. It is returned by reference so that a game type can assign
  // its own, and it stays empty until one does.
  static Static<ProgressPanelMaker> maker;
  return *maker;
}

BingoCardViewController::BingoCardViewController(Ref<SceneObject> cardParent)
    : _cardParent(std::move(cardParent)) {}

// The view is made even when no card controller is set, but Refresh then returns early and leaves
// it unfilled. SetCardController and SetCardIndex just store their values, so a later Refresh is
// needed to show them.
void BingoCardViewController::Present() {
  _cardView = BingoCardFactory::MakeCard(_cardParent, _cardIndex);
  Refresh();
}

void BingoCardViewController::Refresh() {
  if (!_cardController || !_cardView) return;
  // A slot that moves to another page shows another card.
  _cardView->Owner().SetName("Card (" + std::to_string(_cardIndex) + ")");
  // This has to come before Configure: the Present methods below overwrite these members, and the
  // old tiles and overlays would lose their owner without being dismissed.
  ResetViewControllers();
  _cardView->Configure({.viewDelegate = this, .viewDataSource = this});
}

// Tiles and overlays are dismissed while the view is still held, so that they let go of their
// parts before the card goes back to the factory. Each member is emptied as it is taken, which
// makes a second call do nothing. The card controller, index and cached image name survive, so
// Present can follow.
void BingoCardViewController::Dismiss() {
  ResetViewControllers();
  if (const auto progress = std::exchange(_progressViewController, nullptr)) {
    progress->DismissProgress();
  }
  if (const auto view = std::exchange(_cardView, nullptr)) BingoCardFactory::RemoveCard(view);
  if (const auto button = std::exchange(_bingoButtonViewController, nullptr)) {
    button->DismissBingoButton();
  }
}

void BingoCardViewController::HandleOnLayoutChanged() {
  if (_bingoButtonViewController) _bingoButtonViewController->HandleLayoutChanged();
}

void BingoCardViewController::ResetViewControllers() {
  if (const auto overlay = std::exchange(_lockoutViewController, nullptr)) overlay->Dismiss();
  if (const auto overlay = std::exchange(_bingoedViewController, nullptr)) overlay->Dismiss();
  if (const auto overlay = std::exchange(_bingoedWinPatternsViewController, nullptr)) {
    overlay->Dismiss();
  }
  if (const auto overlay = std::exchange(_autoDaubViewController, nullptr)) overlay->Dismiss();
  // The list holds null wherever no controller was stored for a tile index, hence the check. It is
  // swapped out first, so the member is already empty while the tiles are being dismissed.
  TellEach(std::exchange(_tileViewControllers, {}), [](const Ref<BingoTileViewController>& tile) {
    if (tile) tile->Dismiss();
  });
}

std::string BingoCardViewController::GameCardImage() {
  // The name is looked up once per controller and then reused for later cards. An empty answer is
  // cached too: the optional tells "not asked yet" apart from "no image".
  if (_gameCardImage) return *_gameCardImage;
  Ref<IRoom> room;
  if (RoomList::IsInstantiated()) {
    room = RoomList::Instance()->LoadById(BingoGameStats::CurrentInstance().RoomId);
  }
  // An empty name, given when there is no valid room, makes the view show its template's picture.
  _gameCardImage = IRoomExtensions::IsValid(room) ? IRoomExtensions::GetCurrentCardImageName(room)
                                                  : std::string();
  return *_gameCardImage;
}

void BingoCardViewController::PresentTiles(const std::vector<Ref<BingoTileView>>& tileViews) {
  const int tileCount = _cardController->TileCount();
  // A negative count is raised to 0, because converted to the vector's unsigned size it would
  // become enormous.
  _tileViewControllers.assign(std::max(tileCount, 0), nullptr);
  Ref<IRoom> room;
  if (RoomList::IsInstantiated()) {
    room = RoomList::Instance()->LoadById(BingoGameStats::CurrentInstance().RoomId);
  }
  // The daub look is resolved once for the whole card and shared by its tiles. It may be null; the
  // tile's view data then falls back to the default look.
  const auto daub =
      GameCustomization::GameCustomizationToShowInRoom<GameCustomization::IDaubGameCustomization>(
          GameCustomization::CategoryType::Daub, room);
  const Ref<IBingoTileViewControllerFactory> factory =
      BingoTileViewControllerFactoryLocator::GetFactory();
  // The shorter of the two lists ends the loop: with 25 tiles and 24 views, indices 0 to 23 are
  // visited and the last tile gets no view.
  for (int index = 0; index < tileCount && index < static_cast<int>(tileViews.size()); ++index) {
    const Ref<IBingoTileData> tile = _cardController->GetTileDataAtIndex(index);
    if (!tile || !tileViews[index]) continue;
    const Ref<BingoTileViewController> controller =
        factory->MakeBingoTileViewController(tile, _cardController, tileViews[index], daub);
    // Controllers are stored by the tile's own index, which need not equal the loop index. One
    // outside the list is dropped before Present, so nothing is shown that ResetViewControllers
    // could not dismiss.
    const int slot = tile->Index();
    if (slot < 0 || slot >= tileCount) continue;
    _tileViewControllers[slot] = controller;
    controller->Present();
  }
}

void BingoCardViewController::PresentOverlayBingoed(const Ref<SceneObject>& overlayContainer) {
  // The member is set before Present runs, here and in the other overlays, so an overlay that
  // throws halfway is still dismissed at the next reset.
  _bingoedViewController = New<BingoBingoedViewController>(overlayContainer, _cardController);
  _bingoedViewController->Present();
}

void BingoCardViewController::PresentOverlayBingoedWinPatterns(
    const Ref<SceneObject>& overlayContainer) {
  _bingoedWinPatternsViewController =
      New<BingoBingoedWinPatternsViewController>(overlayContainer, _cardController);
  _bingoedWinPatternsViewController->Present();
}

void BingoCardViewController::PresentOverlayLockout(const Ref<SceneObject>& overlayContainer) {
  _lockoutViewController = New<BingoLockoutViewController>(overlayContainer, _cardController);
  BingoLockoutViewController::Present(_lockoutViewController);
}

void BingoCardViewController::PresentOverlayAutoDaub(const Ref<SceneObject>& overlayContainer) {
  _autoDaubViewController = New<BingoAutoDaubViewController>(overlayContainer, _cardController);
  BingoAutoDaubViewController::Present(_autoDaubViewController);
}

void BingoCardViewController::PresentCardProgression(
    const Ref<UI::ViewManager>& anchorViewManager) {
  const Ref<GameType> gameType = _cardController->GameType();
  if (!gameType || !gameType->IsPathfinding()) return;
  // A panel that exists already is given the new card and not shown a second time. A new one is
  // configured before ShowView, so it never appears without a card.
  if (_progressViewController) {
    _progressViewController->Configure(_cardController);
    return;
  }
  const ProgressPanelMaker& make = CardProgressPanelMaker();
  if (!make) return;
  _progressViewController = make(anchorViewManager);
  if (!_progressViewController) return;
  _progressViewController->Configure(_cardController);
  _progressViewController->ShowView();
}

void BingoCardViewController::PresentBingoButton(const Ref<SceneObject>& anchorTransform,
                                                 const Ref<SceneObject>& cardTransform) {
  const Ref<GameType> gameType = _cardController->GameType();
  // A missing game type still gets a button, whereas the progress panel above requires one.
  if (gameType && !gameType->ShouldShowBingoButton()) return;
  // An existing button keeps the anchor and card object it was created with, and just its card
  // changes.
  if (_bingoButtonViewController) {
    _bingoButtonViewController->Configure(_cardController);
    return;
  }
  _bingoButtonViewController = New<BingoButtonViewController>(
      _cardController->ShowLocalBingoButton(), anchorTransform, cardTransform);
  _bingoButtonViewController->Configure(_cardController);
  BingoButtonViewController::Present(_bingoButtonViewController);
}

Ref<SceneObject>& BingoCardFactory::TileSlotPrefab() {
  return *_tileSlotPrefab;
}

Ref<SceneObject>& BingoCardFactory::TileSlotPrefabPathfinding() {
  return *_tileSlotPrefabPathfinding;
}

void BingoCardFactory::SetPrefab(std::string prefabName, Ref<SceneObject> prefab) {
  // Key and template are replaced together, because MakeCard falls back from one to the other.
  // RemoveCard reads the key again, so change it while no cards are out.
  _poolKey->key = std::move(prefabName);
  *_cardPrefab = std::move(prefab);
}

Ref<BingoCardView> BingoCardFactory::MakeCard(const Ref<SceneObject>& parent, int cardNumber) {
  Ref<SceneObject> card =
      Core::ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(parent, _poolKey->key);
  // The template is used when the pool yields nothing; with neither, the method throws and so
  // never returns a null view.
  if (!card && *_cardPrefab) card = Instantiate(**_cardPrefab, parent.Get());
  if (!card) throw InvalidOperationError("Failed to instantiate prefab from BingoCardFactory");
  card->SetName("Card (" + std::to_string(cardNumber) + ")");
  // A card from the pool may still carry the state of its last use, and the template is kept
  // inactive, so activity, scale and position are all set afresh.
  card->SetActive(true);
  card->SetLocalScale(Vector3(1));
  card->SetLocalPosition(Vector3(0));
  return Core::ComponentExtensions::TakeRequiredComponent<BingoCardView>(*card);
}

void BingoCardFactory::RemoveCard(const Ref<BingoCardView>& cardView) {
  Core::PrefabLoader::DestroyObject(&cardView->Owner(), _poolKey->key, kPoolLimit, "");
}

}  // namespace Tarnix::Game::Bingo
