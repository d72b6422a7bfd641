#include "dormant/board/walls/board_walls.h"

#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/listeners.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "core/events/event_manager.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/grid/grid_contracts.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/walls/wall_decorations.h"
#include "engine/authoring/fields.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game_data/items/item_instantiator.h"
#include "input/touch/selectable_object.h"
#include "input/touch/tappable_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/wall_tile_events.gen.h"

namespace Tarnix::CellBoard {

namespace {

// A place comes of a record's position or of a point under the pointer, which may be far past an
// int's range or no number: it saturates, halves to even.
int Rounded(float value) {
  return RoundToInt(value);
}

int RoundedYaw(Quaternion rotation) {
  return Rounded(YawOf(rotation)) % 360;
}

}  // namespace

// The feature.

void BoardWallFeature::Describe(Fields<BoardWallFeature>& fields) {
  fields.Optional("wallDecoGrid", &BoardWallFeature::wallDecoGrid);
  fields.Optional("wallDecoPrefab", &BoardWallFeature::wallDecoPrefab);
}
REGISTER_TYPE(BoardWallFeature);

Multicast<void(const Ref<IEditableGridItem>&)>& BoardWallFeature::OnWallDecoAddedToBoard() {
  return *_onWallDecoAddedToBoard;
}

Multicast<void(const Ref<IEditableGridItem>&)>& BoardWallFeature::OnWallDecoRemovedFromBoard() {
  return *_onWallDecoRemovedFromBoard;
}

void BoardWallFeature::HandleAwake() {
  if (!wallDecoGrid) {
    wallDecoGrid = GetComponent<WallDecoGrid>();
    if (!wallDecoGrid) wallDecoGrid = Owner().AddComponent<WallDecoGrid>();
  }
  // The slots under a dragged decoration light up on its wall's grid.
  if (!wallDecoGrid->GetComponent<HighlightGridOnWallDecoDrag>()) {
    wallDecoGrid->Owner().AddComponent<HighlightGridOnWallDecoDrag>();
  }
  _listening = ListenWhileHeld();
}

void BoardWallFeature::HandleOnDestroy() {
  _listening.Reset();
}

void BoardWallFeature::AttachToEvents() {
  _attachedEvents += BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(
      Bind(this, &BoardWallFeature::HandleOnExpansionAdded));
  Listen<Events::InstantiateWallDecoItemEvent, Events::EnterWallEditModeEvent>(this);
}

void BoardWallFeature::OnEventReceived(const Events::InstantiateWallDecoItemEvent& evt) {
  const Delegate<void(Ref<Object>)> callback = evt.CreationCallback;
  InstantiateWallDecoItem(&Owner(), evt.ItemId, Closure([callback](const Ref<WallDecoBlock>& deco) {
    if (callback) callback(Ref<Object>(deco));
  }));
}

void BoardWallFeature::OnEventReceived(const Events::EnterWallEditModeEvent& evt) {
  EnterWallEditMode(evt.ItemId);
}

float BoardWallFeature::WallTileLoadProgress() const {
  return _numWallTilesToLoad > 0 ? static_cast<float>(_numLoadedWallTiles) / _numWallTilesToLoad
                                 : 1;
}

void BoardWallFeature::ReloadData() {
  if (_view) {
    Destroy(*_view);
    StopAllRoutines();
  }
  const Ref<SharedBoard> model = SharedBoard::Instance();
  const Core::IntRect bounds = model->BoundingRect();
  wallDecoGrid->SetupWithBoundingRect(bounds);
  _view = SceneObject::Create("Walls");
  _view->SetParent(&Owner(), Keep::Local);
  _view->SetLocalPosition({0, 0, 0});
  const Ref<Items::ItemInstantiator> instantiator = _view->AddComponent<Items::ItemInstantiator>();
  // The board's size is the server's. A side of less than nothing has no places, and counts none
  // among the tiles to load. A wall stands on the same line as its decorations' grid, so a side
  // longer than a grid holds gets no tiles, rather than a line as long as the record says.
  int width = std::max(bounds.width(), 0);
  int height = std::max(bounds.height(), 0);
  if (!IGridExtensions::IsWithinReach({0, 0, width, 1}) ||
      !IGridExtensions::IsWithinReach({0, 0, 1, height})) {
    Log::Error("A board of {0} x {1} has walls longer than a grid holds; it gets none", width,
               height);
    width = height = 0;
  }
  _walls[X_INDEX].assign(static_cast<size_t>(width), nullptr);
  _walls[Z_INDEX].assign(static_cast<size_t>(height), nullptr);
  _numWallTilesToLoad = width + height;
  _numLoadedWallTiles = 0;

  // One tile a place. The records are the server's: one for a place that an earlier record took,
  // or for a place on neither line, is no tile of this board, and builds none, where a reply of a
  // million of them would build a million in this frame.
  std::vector<bool> claimed[2] = {std::vector<bool>(_walls[X_INDEX].size()),
                                  std::vector<bool>(_walls[Z_INDEX].size())};
  if (const Ref<WallFeatureMessage> walls = model->Walls())
    LoadTiles(*walls, *instantiator, claimed);
  // A place that no record fills has nothing to wait for, so the walls still finish loading. Walls
  // of no places at all have nothing to finish, as a board of no cells.
  const auto unfilled =
      std::ranges::count(claimed[X_INDEX], false) + std::ranges::count(claimed[Z_INDEX], false);
  if (unfilled > 0) WallTilesFinishedLoading(static_cast<int>(unfilled));
}

void BoardWallFeature::LoadTiles(const WallFeatureMessage& walls,
                                 Items::ItemInstantiator& instantiator,
                                 std::vector<bool> (&claimed)[2]) {
  const int width = std::ssize(_walls[X_INDEX]);
  const int height = std::ssize(_walls[Z_INDEX]);
  const Ref<BoardWallFeature> self = this;
  const Ref<SceneObject> view = _view;
  for (const Ref<WallMessage>& record : std::vector(walls.walls)) {
    if (!record) continue;
    if (record->RoundedClientX() >= width || record->RoundedClientZ() >= height) continue;
    const Vector3 position = record->Position();
    const Quaternion rotation = CellBoardExtensions::ServerToClientRotation(record->rotation);
    const int wall = RoundedYaw(rotation) != 0 ? 1 : 0;
    const int place =
        record->ClientX() <= 0 ? Rounded(record->ClientZ()) : Rounded(record->ClientX());
    if (place < 0 || place >= std::ssize(claimed[wall]) || claimed[wall][place]) continue;
    claimed[wall][place] = true;
    const int itemId = record->itemId;
    const Ref<WallDecorationMessage> decoration = record->decoration;
    // The instantiator hands a tile of no item no object; it counts as loaded all the same.
    instantiator.InstantiateItem(
        itemId,
        Closure([self, view, record, position, rotation, itemId, decoration, wall,
                 place](const Ref<SceneObject>& tile) {
          if (!self || self->_view != view) return;
          const Ref<WallBlock> block = tile ? tile->GetComponent<WallBlock>() : nullptr;
          if (!block) {
            if (tile) Destroy(*tile);
            self->WallTileFinishedLoading();
            return;
          }
          block->InitWithData(record, position, rotation, itemId, self, self, self);
          auto& line = self->_walls[wall];
          if (place >= 0 && place < std::ssize(line)) line[place] = block;
          if (!decoration) {
            self->WallTileFinishedLoading();
            return;
          }
          self->InstantiateWallDecoItem(
              view, decoration->itemId,
              Closure([self, view, block, record, wall, place](const Ref<WallDecoBlock>& deco) {
                if (!self) return;
                // The walls were rebuilt in this frame, before their old view went: the picture
                // goes with it, and the rebuild counts its own.
                if (self->_view != view) {
                  if (deco) Destroy(deco->Owner());
                  return;
                }
                // A tile switched while its picture loaded left its place, and its record, to the
                // new tile: the picture hangs there, as the record says.
                Ref<WallBlock> holder = block;
                if (!holder) {
                  const Ref<WallBlock> standing = self->At(wall, place);
                  if (standing && standing->Message() == record) holder = standing;
                }
                if (holder && deco) {
                  holder->AddDecoration(deco);
                } else if (deco) {
                  // The tile went while its picture loaded.
                  Destroy(deco->Owner());
                }
                self->WallTileFinishedLoading();
              }));
        }),
        nullptr);
  }
}

void BoardWallFeature::WallTileFinishedLoading() {
  WallTilesFinishedLoading(1);
}

void BoardWallFeature::WallTilesFinishedLoading(int count) {
  _numLoadedWallTiles += count;
  ProgressUpdatedEvent(*this);
  if (_numLoadedWallTiles == _numWallTilesToLoad) ProgressCompleteEvent(*this);
}

void BoardWallFeature::InstantiateWallDecoItem(
    const Ref<SceneObject>& parent, int itemId,
    Delegate<void(const Ref<WallDecoBlock>&)> creationCallback) {
  const Ref<SceneObject> wrapper =
      wallDecoPrefab ? Instantiate(*wallDecoPrefab) : SceneObject::Create("WallDeco");
  wrapper->SetParent(parent, Keep::Local);
  // The decoration's art loads inside its wrapper.
  const Ref<Items::ItemInstantiator> instantiator =
      wrapper->AddComponent<Items::ItemInstantiator>();
  const Ref<BoardWallFeature> self = this;
  instantiator->InstantiateItem(
      itemId, Closure([self, wrapper, itemId, creationCallback](const Ref<SceneObject>& art) {
        if (!self || !wrapper) return;
        // Art that failed to load leaves nothing to hang: what came in its place goes with its
        // wrapper, and the caller hears of no decoration.
        if (!art || Core::PrefabLoader::IsStandIn(*art)) {
          Destroy(*wrapper);
          if (creationCallback) creationCallback(nullptr);
          return;
        }
        Ref<WallDecoBlock> deco = wrapper->GetComponent<WallDecoBlock>();
        if (!deco) deco = wrapper->AddComponent<WallDecoBlock>();
        const auto record = New<WallDecorationMessage>();
        record->itemId = itemId;
        deco->InitWithData(itemId, record, self);
        if (const auto box = art->GetComponent<BoxCollider>()) box->SetEnabled(false);
        if (creationCallback) creationCallback(deco);
      }),
      nullptr);
}

void BoardWallFeature::EnterWallEditMode(int itemId) {
  const auto modes = GameModes::GameModeManager::Instance();
  if (!modes->HasGameMode(typeid(GameModes::WallEditMode))) {
    Log::Warning("BoardWallFeature - the scene's game modes have no wall edit mode for tile {0}",
                 itemId);
    return;
  }
  GameModes::WallEditMode::tileId = itemId;
  std::vector<Ref<GameModes::IGameModeListener>> listeners;
  for (const auto& listener :
       Owner().GetComponents<GameModes::IGameModeListenerFor<GameModes::WallEditMode>>()) {
    listeners.push_back(listener);
  }
  modes->EnableGameMode<GameModes::WallEditMode>(&listeners);
}

Ref<Items::ItemInstantiator> BoardWallFeature::GetItemInstantiator() {
  return Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
}

bool BoardWallFeature::CanSwitchWallTile(int tileId, int originalTileId) {
  if (tileId == originalTileId) return false;
  const Ref<Items::ICellBoardItem> item = CellBoardHostLocator::Get()->LoadItem(tileId);
  if (!Items::IsValid(item)) return false;
  // The tile taken down goes to storage: where it has no room, the switch would lose it.
  if (!BoardStorageManager::Instance()->HasRoomForTrade(originalTileId, tileId)) return false;
  return BoardStorageManager::Instance()->HasItem(tileId) || item->CanPurchase();
}

void BoardWallFeature::WallTileSwitched(WallBlock& oldBlock, WallBlock& newBlock) {
  // The tile that the tap chose and whose art has come, which the edit mode's choice may no longer
  // be: what is taken, bought and reported is what now stands on the wall.
  const int itemId = newBlock.TileId();
  const Ref<ICellBoardHost> host = CellBoardHostLocator::Get();
  const Ref<BoardStorageManager> storage = BoardStorageManager::Instance();
  const Ref<Items::ICellBoardItem> item = host->LoadItem(itemId);
  // The tile left storage while its art loaded and can't be bought, or storage filled meanwhile:
  // the old tile stays, alone in its place, and its record names it again.
  const auto keepOldTile = [&] {
    if (const Ref<WallMessage>& record = newBlock.Message()) record->itemId = oldBlock.TileId();
    Destroy(newBlock.Owner());
  };
  if (!storage->HasRoomForTrade(oldBlock.TileId(), itemId)) return keepOldTile();
  bool purchase = false;
  if (storage->HasItem(itemId)) {
    storage->UnstoreItem(itemId);
  } else if (item->CanPurchase()) {
    purchase = true;
  } else {
    return keepOldTile();
  }
  Core::QueueEvent(New<PlaceWallTileChangeEventMessage>(itemId, newBlock.Owner().LocalPosition(),
                                                        newBlock.Orientation()));
  host->ItemPlaced(itemId);
  if (purchase) {
    item->Purchase();
    host->ItemGained(itemId, 1);
  }
  const Vector3 at = oldBlock.Owner().Position();
  if (const auto indexes = GetWallIndexesWithCoordinates(at.x, at.z, oldBlock.Owner().Rotation())) {
    auto& line = _walls[indexes->first];
    if (indexes->second >= 0 && indexes->second < std::ssize(line)) {
      line[indexes->second] = &newBlock;
    }
  }
  if (oldBlock.HasDecoration()) newBlock.AddDecoration(oldBlock.GetDecoration());
  StoreWallBlock(oldBlock);
}

void BoardWallFeature::WallDecoAdded(const Ref<IEditableGridItem>& deco) {
  wallDecoGrid->ObjectPlacedOnGrid(deco);
  OnWallDecoAddedToBoard()(deco);
}

void BoardWallFeature::WallDecoRemoved(const Ref<IEditableGridItem>& deco) {
  wallDecoGrid->ObjectRemovedFromGrid(deco);
  OnWallDecoRemovedFromBoard()(deco);
}

void BoardWallFeature::StoreWallBlock(WallBlock& block) {
  BoardStorageManager::Instance()->StoreBoardItem(block.TileId(), 1, true, true);
  Destroy(block.Owner());
}

// Lookups. The feature stands at the origin, so world positions are wall places.

Ref<WallBlock> BoardWallFeature::At(int wall, int place) const {
  const auto& line = _walls[wall];
  return place >= 0 && place < std::ssize(line) ? line[place] : nullptr;
}

Ref<WallBlock> BoardWallFeature::GetWallWithCoordinates(Vector3 pos, Quaternion rot) {
  return GetWallWithCoordinates(pos.x, pos.z, rot);
}

Ref<WallBlock> BoardWallFeature::GetWallWithCoordinates(Core::IntVector2 gridPosition,
                                                        Quaternion rot) {
  return GetWallWithCoordinates(static_cast<float>(gridPosition.x),
                                static_cast<float>(gridPosition.y), rot);
}

Ref<WallBlock> BoardWallFeature::GetWallWithCoordinates(float x, float z, Quaternion rot) {
  const auto indexes = GetWallIndexesWithCoordinates(x, z, rot);
  return indexes ? At(indexes->first, indexes->second) : nullptr;
}

std::optional<std::pair<int, int>> BoardWallFeature::GetWallIndexesWithCoordinates(
    float x, float z, Quaternion rot) const {
  int wall = x > z ? 0 : 1;
  if (x == z) wall = RoundedYaw(rot) != 0 ? 1 : 0;
  if (x > 0 && z > 0) return std::nullopt;
  const float cx =
      std::clamp(x, 0.0f, std::max(0.0f, static_cast<float>(_walls[X_INDEX].size()) - 1));
  const float cz =
      std::clamp(z, 0.0f, std::max(0.0f, static_cast<float>(_walls[Z_INDEX].size()) - 1));
  const int place = cx > 0 ? Rounded(cx) : Rounded(cz);
  return std::pair{wall, place};
}

Ref<WallBlock> BoardWallFeature::GetProjectedWallWithCoordinates(Vector3 pos, Quaternion rot) {
  int wall = pos.x > pos.z ? 0 : 1;
  if (pos.x == pos.z) wall = RoundedYaw(rot) != 0 ? 1 : 0;
  const int length = static_cast<int>(_walls[wall].size());
  if (length == 0) return nullptr;
  const int place = std::clamp(Rounded(std::max(pos.x, pos.z)), 0, length - 1);
  return At(wall, place);
}

bool BoardWallFeature::IsWallDecoPlacementValid(const IGridObject& gridObject) {
  return wallDecoGrid->IsObjectPlacementValid(gridObject);
}

// A tile.

void WallBlock::Describe(Fields<WallBlock>& fields) {
  fields.Method("WallEditModeOnObjectTapEnded", &WallBlock::WallEditModeOnObjectTapEnded);
}
REGISTER_TYPE(WallBlock);

void WallBlock::OnWake() {
  Ref<Core::TappableObject> tappable = GetComponent<Core::TappableObject>();
  if (!tappable) tappable = Owner().AddComponent<Core::TappableObject>();
  tappable->listener = &Owner();
  // A press on a tile also clears whatever was selected on the board.
  if (!GetComponent<Core::DeselectionTrigger>()) Owner().AddComponent<Core::DeselectionTrigger>();
}

void WallBlock::InitWithData(Ref<WallMessage> wallMessage, Vector3 inPosition, Quaternion rotation,
                             int itemId, Ref<IWallListener> listener,
                             Ref<IWallDataSource> dataSource,
                             Ref<IWallDecoDataSource> decoDataSource) {
  _wallMessage = std::move(wallMessage);
  _tileId = itemId;
  _position = inPosition;
  Owner().SetLocalPosition(inPosition);
  Owner().SetLocalRotation(rotation);
  if (_wallMessage) {
    Owner().SetName(Format("Wall x:{0} z:{1}", _wallMessage->ServerX(), _wallMessage->ServerZ()));
  }
  Owner().SetPosition(Owner().Position() + Owner().Forward() * kWallOffsetMultiplier);
  Owner().SetLayer(Layers::FromName(kLayerName));
  _listener = std::move(listener);
  _dataSource = std::move(dataSource);
  _decoDataSource = std::move(decoDataSource);
}

WallOrientation WallBlock::Orientation() const {
  return YawOf(Owner().LocalRotation()) == 0 ? WallOrientation::Z : WallOrientation::X;
}

bool WallBlock::WallEditModeOnObjectTapEnded(const Ref<Core::TappableObject>&) {
  const int tileId = GameModes::WallEditMode::tileId;
  if (IsSwitching()) return false;
  if (!_dataSource || !_dataSource->CanSwitchWallTile(tileId, _tileId)) return false;
  SwitchWallTile(tileId, _dataSource->GetItemInstantiator());
  return true;
}

bool WallBlock::IsSwitching() const {
  return _switch.Refuses(Owner());
}

void WallBlock::SwitchWallTile(int tileId, Ref<Items::ItemInstantiator> instantiator) {
  if (IsSwitching()) return;
  if (!instantiator)
    instantiator = Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
  // The record names the new tile once it stands in the old one's place: a rebuild of the walls
  // while its art loads, as a grown board makes, builds the tile that the player has, not one
  // never taken from storage nor bought.
  _switch.Began();
  const Ref<WallBlock> self = this;
  instantiator->InstantiateItem(
      tileId, Closure([self, tileId](const Ref<SceneObject>& tile) {
        const bool failed = self && self->_switch.ArrivedInFailure();
        if (self) self->_switch.Ended();
        if (!tile) return;
        // The tile it was to replace has gone meanwhile: the art belongs nowhere. Nor does the
        // loader's stand-in for art that failed, which would stand on the wall as an empty tile in
        // the old one's place, traded for it.
        if (!self || failed) {
          Destroy(*tile);
          return;
        }
        tile->SetParent(self->Owner().Parent(), Keep::Local);
        Ref<WallBlock> block = tile->GetComponent<WallBlock>();
        if (!block) block = tile->AddComponent<WallBlock>();
        if (self->_wallMessage) self->_wallMessage->itemId = tileId;
        block->InitWithData(self->_wallMessage, self->_position, self->Owner().LocalRotation(),
                            tileId, self->_listener, self->_dataSource, self->_decoDataSource);
        if (self->_listener) self->_listener->WallTileSwitched(*self, *block);
      }),
      Closure([self] {
        if (self) self->_switch.Failed();
      }));
}

void WallBlock::DestroyBlock() {
  Destroy(Owner());
}

void WallBlock::AddDecoration(const Ref<WallDecoBlock>& inDecorBlock) {
  if (!inDecorBlock) return;
  const Ref<WallDecoBlock> deco = inDecorBlock;
  if (decorBlock && decorBlock != deco) RemoveDecoration(true);
  if (const Ref<WallBlock> other = deco->Wall(); other && other.Get() != this) {
    other->RemoveDecoration(false);
  }
  SceneObject& object = deco->Owner();
  object.SetParent(&Owner(), Keep::Local);
  object.SetLocalPosition({0, 0, 0});
  object.SetLocalRotation(Quaternion());
  deco->SetWall(this);
  const Core::IntVector2 size = deco->Size();
  const float shift =
      Orientation() == WallOrientation::X ? (1 - size.y) * 0.5f : (size.x - 1) * 0.5f;
  object.SetLocalPosition({shift, 0, 0});
  decorBlock = deco;
  // A component's error is its own: the others still hear, and the wall still records the picture.
  TellEach(object.GetComponents<IWallDecoration>(),
           [&](const Ref<IWallDecoration>& listener) { listener->OnParentDecoration(*this); });
  if (_wallMessage) _wallMessage->decoration = deco->WallDecorationMessage();
  if (_listener) _listener->WallDecoAdded(deco);
}

void WallBlock::RemoveDecoration(bool destroy) {
  if (!decorBlock) return;
  // Forgotten before its behaviours are told: one that takes it down again as it hears finds
  // nothing left to take, and the wall tells of its going once.
  const Ref<WallDecoBlock> deco = std::exchange(decorBlock, nullptr);
  TellEach(deco->Owner().GetComponents<IWallDecoration>(),
           [&](const Ref<IWallDecoration>& listener) { listener->OnDeparentDecoration(*this); });
  if (destroy) Destroy(deco->Owner());
  deco->SetWall(nullptr);
  if (_wallMessage) _wallMessage->decoration = nullptr;
  if (_listener) _listener->WallDecoRemoved(deco);
}

}  // namespace Tarnix::CellBoard
