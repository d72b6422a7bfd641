/*
 * Shows pathfinding on the bingo tiles: joined-up images for daubed tiles, and the figures of
 * characters and targets. The factory gives each tile view a controller, a data source for its
 * image and a pooled delegate chosen from the registry's contents. A correct daub refreshes the
 * neighbours' images and makes the delegate load its prefab; a character's delegate then hands its
 * walking to the figure. Arrivals come back as events that remove finished figures. The registry
 * must hold the room, characters and targets before the first tile view is made, since the factory
 * and the delegates' constructors read it.
 */
#include "game/bingo/pathfinding/pathfinding_tile_views.h"

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "base/static.h"
#include "core/math/math_utils.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/pathfinding/character_walker.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"

namespace Tarnix::Game::Pathfinding {

using namespace Bingo;

std::string InferredAdjacencyBasedDaubTileImageProvider::GetDaubTileImageWithAdjacencyMask(
    DirectionFlag mask) const {
  // Directions are appended in a fixed order that the image files' names must follow: with the
  // prefix "path" and an empty suffix, Up and Right give "path_up_right.png", and no neighbour
  // gives "path_solo.png".
  std::string name = _prefix;
  if (mask == DirectionFlag::None) name += "_solo";
  if (HasFlag(mask, DirectionFlag::Up)) name += "_up";
  if (HasFlag(mask, DirectionFlag::Down)) name += "_down";
  if (HasFlag(mask, DirectionFlag::Left)) name += "_left";
  if (HasFlag(mask, DirectionFlag::Right)) name += "_right";
  return name + _suffix + ".png";
}

// The choice and the image names are read once here, so a provider keeps the art of the room it
// was made from even if another room is registered.
RoomAssetBasedDaubTileImageProvider::RoomAssetBasedDaubTileImageProvider(
    const IPathfindingRoom& room) {
  const Ref<IPathfindingRoomAssetData> assets = room.AssetData();
  if (room.UseUniqueBackgroundForConnectedTiles()) {
    _provider = New<SingleTileDaubTileImageProvider>(assets->UniqueBackgroundImage());
  } else {
    _provider = New<InferredAdjacencyBasedDaubTileImageProvider>(assets->ConnectedImagePrefix());
  }
}

// A controller made again for the same position replaces the earlier one, so neighbours refresh
// the newest view. The map holds a Ref to each controller until it is replaced, unregistered or
// cleared.
void BingoTileViewControllerRegistry::Register(int cardIndex, int tileIndex,
                                               Ref<BingoTileViewController> controller) {
  (*_viewControllers)[GetKeyForTile(cardIndex, tileIndex)] = std::move(controller);
}
void BingoTileViewControllerRegistry::Unregister(int cardIndex, int tileIndex) {
  _viewControllers->Remove(GetKeyForTile(cardIndex, tileIndex));
}
void BingoTileViewControllerRegistry::Clear() {
  _viewControllers->Clear();
}
Ref<BingoTileViewController> BingoTileViewControllerRegistry::GetViewController(int cardIndex,
                                                                                int tileIndex) {
  return _viewControllers->GetOr(GetKeyForTile(cardIndex, tileIndex));
}
bool BingoTileViewControllerRegistry::HasViewController(int cardIndex, int tileIndex) {
  return _viewControllers->Contains(GetKeyForTile(cardIndex, tileIndex));
}
std::string BingoTileViewControllerRegistry::GetKeyForTile(int cardIndex, int tileIndex) {
  return Core::MathUtils::GetKey(cardIndex, tileIndex);
}

// `_data` is built from the members, not the parameters, which have been moved from by then.
// Members are initialised in the order they are declared, so `_tile` and `_card` must stay
// declared ahead of `_data`.
PathfindingBingoTileViewDataSource::PathfindingBingoTileViewDataSource(
    Ref<IBingoTileData> tile, Ref<IBingoCardController> card,
    Ref<IAdjacencyBasedDaubTileImageProvider> imageProvider)
    : _tile(std::move(tile)),
      _card(std::move(card)),
      _data(New<BingoTileViewData>(_tile, _card, nullptr)),
      _imageProvider(std::move(imageProvider)) {
  _daubs = _tile->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &PathfindingBingoTileViewDataSource::HandleTileCorrectlyDaubed));
}

// Subtracts this tile's coordinates from each daubed neighbour's. For a tile at (2,2), a neighbour
// at (3,2) gives (1,0) and sets Right, while one at (2,1) gives (0,-1) and sets Up, as y grows
// downwards. Invalid and undaubed neighbours set nothing.
DirectionFlag PathfindingBingoTileViewDataSource::AdjacencyMask() const {
  DirectionFlag mask = DirectionFlag::None;
  const Core::IntVector2 at = _card->GetTileCoordinates(_tile->Index());
  for (const Ref<IBingoTileData>& neighbour : _card->GetAdjacentTiles(_tile->Index())) {
    if (!BingoTileDataExtensions::IsValid(neighbour) || !neighbour->IsCorrectlyDaubed()) continue;
    const Core::IntVector2 d = _card->GetTileCoordinates(neighbour->Index()) - at;
    if (d.x >= 1) mask = mask | DirectionFlag::Right;
    if (d.x < 0) mask = mask | DirectionFlag::Left;
    if (d.y < 0) mask = mask | DirectionFlag::Up;
    if (d.y >= 1) mask = mask | DirectionFlag::Down;
  }
  return mask;
}

// The mask is worked out anew on each call rather than cached, so a refresh picks up neighbours
// daubed since the last one.
std::string PathfindingBingoTileViewDataSource::DaubImage() const {
  return _imageProvider->GetDaubTileImageWithAdjacencyMask(AdjacencyMask());
}

// This tile now counts in its neighbours' masks, so their images are out of date and are
// refreshed. Its own view isn't refreshed here.
void PathfindingBingoTileViewDataSource::HandleTileCorrectlyDaubed(const Ref<IBingoTileData>&) {
  for (const Ref<IBingoTileData>& neighbour : _card->GetAdjacentTiles(_tile->Index())) {
    if (!BingoTileDataExtensions::IsValid(neighbour)) continue;
    const auto controller =
        BingoTileViewControllerRegistry::GetViewController(_card->CardIndex(), neighbour->Index());
    // A neighbour whose view hasn't been made yet has no controller; it will read the current
    // daubs when it asks for its image.
    if (controller) controller->RefreshView();
  }
}

Ref<IPathfindingCardTile> PathfindingTileViewController::CardTile() const {
  return PathfindingRegistry::GetCardTile(_card->CardIndex(), _tile->Index());
}

void PathfindingTileViewController::HandleTileViewPresented(BingoTileView& view) {
  // Set before the daub check, because the handler returns at once without a view. A tile already
  // daubed calls the handler directly, as when it shows again after a dismissal; the others wait
  // for the event.
  _tileView = &view;
  if (_tile->IsCorrectlyDaubed()) return HandleTileCorrectlyDaubed(_tile);
  _daubs = _tile->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &PathfindingTileViewController::HandleTileCorrectlyDaubed));
}

void PathfindingTileViewController::HandleTileCorrectlyDaubed(const Ref<IBingoTileData>& tile) {
  if (!_tileView) return;
  // Plain tiles share this delegate class, and this test keeps them from loading anything.
  if (PathfindingRegistry::HasCardTile(_card->CardIndex(), tile->Index())) InstantiatePrefab();
}

void PathfindingTileViewController::InstantiatePrefab() {
  const std::optional<std::string> name = CardTile()->PrefabName();
  // Loads at most one figure: an existing object ends the call here, and a request still under way
  // is cancelled before a new one starts.
  if (!name || name->empty() || !_tileView || _tileObject) return;
  if (_loadRequest) _loadRequest->Cancel();
  // What would come in the place of a template that can't be made is no figure: nothing bare is
  // left standing on the tile.
  _loadRequest = Core::PrefabLoader::InstantiateWholeOnObject(
      &_tileView->Owner(), *name,
      BindWeak(this, &PathfindingTileViewController::HandleTilePrefabInstantiated),
      BindWeak(this, &PathfindingTileViewController::HandleTilePrefabFailed));
}

void PathfindingTileViewController::HandleTilePrefabInstantiated(const Ref<SceneObject>& object) {
  // Forgets the finished request, so that `DestroyTileObject` doesn't later cancel a load that is
  // over.
  _loadRequest = nullptr;
  _tileObject = object;
}

void PathfindingTileViewController::HandleTilePrefabFailed() {
  _loadRequest = nullptr;
}

// Covers both stages, a load under way and a figure already standing. Both members end up null, so
// a second call does nothing and a later `InstantiatePrefab` can load again.
void PathfindingTileViewController::DestroyTileObject() {
  if (_loadRequest) _loadRequest->Cancel();
  _loadRequest = nullptr;
  if (_tileObject) Destroy(*_tileObject);
  _tileObject = nullptr;
}

void PathfindingTileViewController::HandleTileViewWillBeDismissed(BingoTileView&) {
  // Stops listening while there is no view. A daub made meanwhile isn't lost, since the next
  // presentation checks `IsCorrectlyDaubed` first.
  _daubs.Reset();
  DestroyTileObject();
  _tileView = nullptr;
}

PathfindingCharacterTileViewController::PathfindingCharacterTileViewController(
    Ref<IBingoTileData> tile, Ref<IBingoCardController> card)
    : PathfindingTileViewController(std::move(tile), std::move(card)) {
  // Subscribes for the life of the delegate, not of the view, so arrivals are also handled while
  // the tile is off screen.
  _arrivals = Controller()->CharacterArrivedToTarget.Subscribe(
      BindWeak(this, &PathfindingCharacterTileViewController::HandleArrived));
}

Ref<IPathfindingCharacterController> PathfindingCharacterTileViewController::Controller() const {
  return PathfindingRegistry::GetCharacterTile(_card->CardIndex(), _tile->Index())
      ->CharacterController();
}

void PathfindingCharacterTileViewController::InstantiatePrefab() {
  // Once the character is finished, showing the tile again must not bring its figure back.
  if (_hasBeenDestroyed) return;
  PathfindingTileViewController::InstantiatePrefab();
}

void PathfindingCharacterTileViewController::HandleTilePrefabInstantiated(
    const Ref<SceneObject>& object) {
  const Ref<PathfindingCharacterMoveHandlingBehaviour> walker =
      object->GetComponent<PathfindingCharacterMoveHandlingBehaviour>();
  if (!walker) {
    // A figure that can't walk would stand still on its first tile while the character walks on:
    // it goes, and the character walks unseen.
    Log::Error("The character's figure \"{0}\" came without its walker",
               CardTile()->PrefabName().value_or(""));
    Destroy(*object);
    return HandleTilePrefabFailed();
  }
  Walk(walker);
  PathfindingTileViewController::HandleTilePrefabInstantiated(object);
}

void PathfindingCharacterTileViewController::HandleTilePrefabFailed() {
  PathfindingTileViewController::HandleTilePrefabFailed();
  // A load whose tile went with its card, as the round is left, starts nothing.
  if (!_tileView || _tileView->Owner().IsDoomed()) return;
  // Without a figure the character still walks, unseen: its arrivals are what its card is won by,
  // and the tray lights by them. The stand-in of a tile off screen would hold its walk back for
  // good, with the tile in view.
  Walk(OffscreenCharacterMoveHandler::Unseen());
}

void PathfindingCharacterTileViewController::Walk(
    const Ref<IPathfindingCharacterMoveHandler>& moveHandler) {
  const Ref<IPathfindingCharacterController> controller = Controller();
  _moveHandler = moveHandler;
  const Core::IntVector2 home = _card->GetTileCoordinates(CardTile()->TileIndex());
  controller->SetMoveHandler(_moveHandler);
  if (controller->IsInitialized()) {
    controller->ResumeMovement();
  } else {
    controller->StartMovement(home);
  }
}

void PathfindingCharacterTileViewController::HandleTileViewWillBeDismissed(BingoTileView& view) {
  // Movement is paused while the walker still exists, before the base class destroys the figure
  // that carries it.
  Controller()->PauseMovement();
  PathfindingTileViewController::HandleTileViewWillBeDismissed(view);
  // The walker goes with its figure: the queue waits until the tile shows again.
  Controller()->SetMoveHandler(OffscreenCharacterMoveHandler::Instance());
  _moveHandler = nullptr;
}

void PathfindingCharacterTileViewController::HandleArrived(
    const Ref<IPathfindingCharacterController>&, const Ref<IPathfindingCharacterCommand>&) {
  // An arrival that leaves the card tile active keeps the figure for further walking. Otherwise
  // the figure goes, and the controller gets the off-screen handler in place of the destroyed
  // walker.
  if (!CardTile()->IsInactive()) return;
  DestroyTileObject();
  Controller()->SetMoveHandler(OffscreenCharacterMoveHandler::Instance());
  _moveHandler = nullptr;
  _hasBeenDestroyed = true;
}

PathfindingTargetTileViewController::PathfindingTargetTileViewController(
    Ref<IBingoTileData> tile, Ref<IBingoCardController> card)
    : PathfindingTileViewController(std::move(tile), std::move(card)) {
  // Any character on the card may reach this target, so `+=` gathers a subscription for each one.
  for (const auto& character : PathfindingRegistry::GetCharacterTiles(_card->CardIndex())) {
    _arrivals += character->CharacterController()->CharacterArrivedToTarget.Subscribe(
        BindWeak(this, &PathfindingTargetTileViewController::HandleArrived));
  }
}

void PathfindingTargetTileViewController::InstantiatePrefab() {
  if (_hasReachedCapacity) return;
  PathfindingTileViewController::InstantiatePrefab();
}

void PathfindingTargetTileViewController::HandleArrived(
    const Ref<IPathfindingCharacterController>&, const Ref<IPathfindingCharacterCommand>& command) {
  // Each target hears the arrivals of all these characters, so the command's coordinates are
  // turned back into a tile and compared: only the target with that index goes on.
  if (_card->GetTileWithCoordinates(command->Target())->Index() != _tile->Index()) return;
  // Off screen only the effect is skipped. The capacity check below still runs, so a target filled
  // out of view stays gone when its tile shows again.
  if (_tileView) {
    _tileView->CreateEffect(PathfindingRegistry::GetCurrentPathfindingRoom()
                                ->AssetData()
                                ->CharacterReachedTargetPrefabName());
  }
  if (!CardTile()->IsInactive()) return;
  DestroyTileObject();
  _hasReachedCapacity = true;
}

Ref<BingoTileViewController> PathfindingBingoTileViewControllerFactory::MakeBingoTileViewController(
    const Ref<IBingoTileData>& tileData, const Ref<IBingoCardController>& cardController,
    const Ref<BingoTileView>& tileView, const Ref<GameCustomization::IDaubGameCustomization>&) {
  // Made with the first tile and shared by those after it until `Dispose`, so a new room's art
  // appears only after disposal.
  if (!_imageProvider) {
    _imageProvider =
        New<RoomAssetBasedDaubTileImageProvider>(*PathfindingRegistry::GetCurrentPathfindingRoom());
  }
  const auto dataSource =
      New<PathfindingBingoTileViewDataSource>(tileData, cardController, _imageProvider);
  const auto controller =
      New<BingoTileViewController>(tileData, cardController, tileView, dataSource);
  // The controller and data source are new on each call, but the delegate may be a pooled one that
  // served an earlier view of this tile.
  controller->SetDelegate(MakePathfindingTileViewController(cardController, tileData));
  BingoTileViewControllerRegistry::Register(cardController->CardIndex(), tileData->Index(),
                                            controller);
  return controller;
}

Ref<PathfindingTileViewController>
PathfindingBingoTileViewControllerFactory::MakePathfindingTileViewController(
    const Ref<IBingoCardController>& cardController, const Ref<IBingoTileData>& tileData) {
  const int cardIndex = cardController->CardIndex();
  const int tileIndex = tileData->Index();
  const std::string key = Core::MathUtils::GetKey(cardIndex, tileIndex);
  // Reuse keeps what the delegate remembers, such as `_hasBeenDestroyed` and
  // `_hasReachedCapacity`, when a tile's view is made again. It also fixes the kind chosen below:
  // a character registered later doesn't change a pooled delegate.
  if (const auto* pooled = _pool.Find(key)) return *pooled;
  Ref<PathfindingTileViewController> made;
  // Characters are tested first, so a position registered as both gets the character's delegate.
  if (PathfindingRegistry::HasCharacterTile(cardIndex, tileIndex)) {
    made = New<PathfindingCharacterTileViewController>(tileData, cardController);
  } else if (PathfindingRegistry::HasTargetTile(cardIndex, tileIndex)) {
    made = New<PathfindingTargetTileViewController>(tileData, cardController);
  } else {
    made = New<PathfindingTileViewController>(tileData, cardController);
  }
  _pool.Add(key, made);
  return made;
}

// Ends the round's views: the next tile reads the current room again, and delegates are made
// afresh. They are released before the pool lets go of them, and the static controller registry is
// cleared because it would otherwise keep the old controllers.
void PathfindingBingoTileViewControllerFactory::Dispose() {
  _imageProvider = nullptr;
  for (const auto& [key, delegate] : _pool) delegate->Release();
  _pool.Clear();
  BingoTileViewControllerRegistry::Clear();
}

}  // namespace Tarnix::Game::Pathfinding
