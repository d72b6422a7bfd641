#include "dormant/board/ground/board_ground.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/grid/grid_contracts.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "engine/authoring/fields.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game_data/items/item_instantiator.h"
#include "input/touch/tappable_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/decoration_events.gen.h"

namespace Tarnix::CellBoard {

namespace Extensions = GroundBlockMessageExtensions;

namespace {

// A tile's place on the board: the block's place plus the tile's step within it, held in an int
// whatever the server's position.
int GridPlace(int step, float blockPosition) {
  return SaturateToInt(SaturatingAdd(step, RoundToInt(blockPosition)));
}

// The tiles a record covers: none for a side of no length or less, and worked out wide, so a
// block as great as the server can write neither wraps round nor comes back negative.
int TileCount(const GroundBlockMessage& block) {
  const int64_t tx = std::max(0, GroundBlockMessageExtensions::GetNumTilesX(block));
  const int64_t tz = std::max(0, GroundBlockMessageExtensions::GetNumTilesZ(block));
  return SaturateToInt(tx * tz);
}

}  // namespace

// The record's tiles.

int GroundBlockMessageExtensions::GetNumTilesX(const GroundBlockMessage& message) {
  return CellBoardExtensions::ServerToClientDistance(message.width);
}
int GroundBlockMessageExtensions::GetNumTilesZ(const GroundBlockMessage& message) {
  return CellBoardExtensions::ServerToClientDistance(message.height);
}
int GroundBlockMessageExtensions::GetX(const GroundBlockMessage& message) {
  return CellBoardExtensions::ServerToClientDistance(message.x);
}
int GroundBlockMessageExtensions::GetZ(const GroundBlockMessage& message) {
  return CellBoardExtensions::ServerToClientDistance(message.z);
}
Vector3 GroundBlockMessageExtensions::GetPosition(const GroundBlockMessage& message) {
  return CellBoardExtensions::ServerToClientVector(
      {static_cast<float>(message.x), 0, static_cast<float>(message.z)});
}

int GroundBlockMessageExtensions::getIndexForTile(const GroundBlockMessage& message, int x, int z) {
  const int64_t index = z + int64_t{x} * GetNumTilesZ(message);
  return index >= 0 && index < std::ssize(message.groundTiles) ? static_cast<int>(index) : -1;
}

int GroundBlockMessageExtensions::GetTileId(const GroundBlockMessage& message, int x, int z) {
  const int index = getIndexForTile(message, x, z);
  return index < 0 ? 0 : message.groundTiles[index];
}

void GroundBlockMessageExtensions::SetTileId(GroundBlockMessage& message, int x, int z,
                                             int tileId) {
  const int index = getIndexForTile(message, x, z);
  if (index >= 0) message.groundTiles[index] = tileId;
}

bool GroundBlockMessageExtensions::IsExpansion(const GroundBlockMessage& message) {
  return message.expansionId > 0;
}

void GroundBlockMessageExtensions::Setup(GroundBlockMessage& message, int expansionId,
                                         int defaultGroundTileId) {
  message.expansionId = expansionId;
  if (const auto expansion = SharedExpansionList::Instance()->GetExpansionById(expansionId)) {
    const ExpansionMessage& base = expansion->BaseExpansion();
    message.x = base.x;
    message.z = base.z;
    message.width = base.width;
    message.height = base.height;
  }
  message.groundTiles.clear();
  if (defaultGroundTileId < 1) return;
  // The sides are the definition's, which the server writes: a block more than any grid holds is
  // given no tiles, where filling it would take memory past any the game has.
  const int tileCount = TileCount(message);
  if (tileCount > IGridExtensions::kMaxSlots) {
    Log::Warning("A ground block of {0} x {1} tiles is more than a grid holds; it has no tiles",
                 GetNumTilesX(message), GetNumTilesZ(message));
    return;
  }
  message.groundTiles.assign(static_cast<size_t>(tileCount), defaultGroundTileId);
}

// The feature.

void BoardGround::Describe(Fields<BoardGround>&) {}
REGISTER_TYPE(BoardGround);

void BoardGround::HandleAwake() {
  _expansionAdded = BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(
      Bind(this, &BoardGround::HandleOnExpansionAdded));
}

void BoardGround::HandleOnDestroy() {
  _expansionAdded.Reset();
}

void BoardGround::HandleOnExpansionAdded(int expansionId) {
  const Ref<GroundMessage> ground = SharedBoard::Instance()->Ground();
  if (!ground) return;
  for (const Ref<GroundBlockMessage>& block : std::vector(ground->groundBlocks)) {
    if (block && block->expansionId == expansionId) InstantiateGroundBlock(block);
  }
}

float BoardGround::TileLoadProgress() const {
  return _numTilesToLoad > 0
             ? static_cast<float>(static_cast<double>(_numLoadedTiles) / _numTilesToLoad)
             : 1;
}

bool BoardGround::CanInstantiateGroundBlock(const GroundBlockMessage& groundBlock) const {
  if (groundBlock.expansionId < 1) return true;
  const Ref<UserExpansionMessage> user =
      SharedBoard::Instance()->UserExpansion(groundBlock.expansionId);
  return user && UserExpansionMessageExtensions::IsComplete(*user);
}

void BoardGround::ReloadData() {
  if (_view) {
    Destroy(*_view);
    StopAllRoutines();
  }
  _expansionBlocks.clear();
  _blockCounts.clear();
  _unbuiltBlocks.clear();
  _view = SceneObject::Create("Ground");
  _view->SetParent(&Owner(), Keep::Local);
  _view->SetLocalPosition({0, 0.01f, 0});
  _numTilesToLoad = 0;
  _numLoadedTiles = 0;
  _completionTold = false;
  const Ref<GroundMessage> ground = SharedBoard::Instance()->Ground();
  if (!ground) return;
  for (const Ref<GroundBlockMessage>& block : ground->groundBlocks) {
    if (block) _numTilesToLoad += TileCount(*block);
  }
  for (const Ref<GroundBlockMessage>& block : std::vector(ground->groundBlocks)) {
    if (block) InstantiateGroundBlock(block);
  }
  // Blocks that wait for their expansions count as loaded without a word: where they are all there
  // is, no tile comes to tell that the ground is loaded.
  if (_numTilesToLoad > 0 && _numLoadedTiles == _numTilesToLoad && !_completionTold)
    ReportProgress();
}

void BoardGround::InstantiateGroundBlock(const Ref<GroundBlockMessage>& groundBlock) {
  const int tz = Extensions::GetNumTilesZ(*groundBlock);
  const int tileCount = TileCount(*groundBlock);
  const int expansionId = groundBlock->expansionId;
  if (!CanInstantiateGroundBlock(*groundBlock)) {
    // Counted once: built when its expansion completes, its tiles count as they arrive instead.
    if (!_unbuiltBlocks.contains(groundBlock.Get())) {
      _unbuiltBlocks[groundBlock.Get()] = {groundBlock, tileCount};
      _numLoadedTiles += tileCount;
    }
    return;
  }
  if (const auto counted = _unbuiltBlocks.find(groundBlock.Get());
      counted != _unbuiltBlocks.end()) {
    _numLoadedTiles -= counted->second.second;
    _unbuiltBlocks.erase(counted);
  }
  if (const auto found = _expansionBlocks.find(expansionId); found != _expansionBlocks.end()) {
    if (found->second) Destroy(*found->second);
    _expansionBlocks.erase(found);
  }
  ForgetBlockOf(expansionId, *groundBlock);
  if (!_view) return;
  const Ref<SceneObject> blockObject = SceneObject::Create(Format(
      "GroundBlock w:{0} h:{1} exp:{2}", groundBlock->width, groundBlock->height, expansionId));
  blockObject->SetParent(_view, Keep::Local);
  const Vector3 position = Extensions::GetPosition(*groundBlock);
  blockObject->SetLocalPosition(position);
  const Ref<Items::ItemInstantiator> instantiator =
      blockObject->AddComponent<Items::ItemInstantiator>();
  _expansionBlocks[expansionId] = blockObject;
  _blockCounts[expansionId] = {groundBlock, tileCount, 0};

  // Tiles past the end of the record's list read 0 and have no art: they count as loaded at once,
  // so that the loop runs over the tiles the record lists, never over a size the server names.
  const int listed = std::min<int>(
      tileCount, static_cast<int>(std::min<size_t>(groundBlock->groundTiles.size(), INT32_MAX)));
  if (listed < tileCount) {
    _numLoadedTiles += tileCount - listed;
    _blockCounts[expansionId].counted += tileCount - listed;
    if (listed == 0) ReportProgress();
  }
  const Ref<BoardGround> self = this;
  const Ref<SceneObject> view = _view;
  // Known by identity alone: the tile's load, held by the block's own loader, must not hold it.
  const Weak<SceneObject> block = blockObject;
  for (int index = 0; index < listed; ++index) {
    const int i = index / tz;
    const int j = index % tz;
    const int tileId = Extensions::GetTileId(*groundBlock, i, j);
    // The instantiator hands a tile of no item no object; it counts as loaded all the same.
    const auto arrived = Closure(
        [self, view, block, i, j, tileId, position, expansionId](const Ref<SceneObject>& tile) {
          if (!self) return;
          // The ground was rebuilt in this frame, before its old view went, or the block was built
          // again: the tile goes with its block, and what replaced it counts its own.
          const auto standing = self->_expansionBlocks.find(expansionId);
          if (self->_view != view || standing == self->_expansionBlocks.end() ||
              standing->second.Identity() != block.Identity()) {
            if (tile) Destroy(*tile);
            return;
          }
          if (tile) {
            tile->SetLocalPosition({static_cast<float>(j), 0, static_cast<float>(i)});
            const Ref<GroundBlock> tileBlock = tile->GetComponent<GroundBlock>();
            if (!tileBlock) {
              Destroy(*tile);
            } else {
              tileBlock->GridX = GridPlace(i, position.z);
              tileBlock->GridZ = GridPlace(j, position.x);
              tile->SetName(Format("Ground w:{0} h:{1} exp:{2}", tileBlock->GridX, tileBlock->GridZ,
                                   expansionId));
              tileBlock->InitWithListenerAndExpansionId(tileId, self, self, expansionId);
            }
          }
          ++self->_blockCounts[expansionId].counted;
          self->TileLoaded();
        });
    instantiator->InstantiateItem(tileId, arrived, nullptr);
  }
}

void BoardGround::ForgetBlockOf(int expansionId, const GroundBlockMessage& groundBlock) {
  const auto found = _blockCounts.find(expansionId);
  if (found == _blockCounts.end()) return;
  const BlockCount& last = found->second;
  if (last.record.Get() == &groundBlock) {
    _numLoadedTiles -= last.counted;
  } else {
    // Counted whole, as an unbuilt block is, and given back the same way when it is built again.
    _numLoadedTiles += last.tiles - last.counted;
    _unbuiltBlocks[last.record.Get()] = {last.record, last.tiles};
  }
  _blockCounts.erase(found);
}

void BoardGround::TileLoaded() {
  ++_numLoadedTiles;
  ReportProgress();
}

void BoardGround::ReportProgress() {
  ProgressUpdatedEvent(*this);
  if (_numLoadedTiles != _numTilesToLoad || std::exchange(_completionTold, true)) return;
  ProgressCompleteEvent(*this);
}

Ref<Items::ItemInstantiator> BoardGround::GetItemInstantiator() {
  return Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
}

bool BoardGround::CanSwitchGroundTile(int tileId, int originalTileId) {
  if (tileId == originalTileId) return false;
  const Ref<Items::ICellBoardItem> item = CellBoardHostLocator::Get()->LoadItem(tileId);
  if (!Items::IsValid(item)) return false;
  // The tile taken up goes to storage: where it has no room, the switch would lose it.
  const Ref<BoardStorageManager> storage = BoardStorageManager::Instance();
  if (!storage->HasRoomForTrade(originalTileId, tileId)) return false;
  return storage->HasItem(tileId) || item->CanPurchase();
}

void BoardGround::StoredGroundBlock(GroundBlock& block) {
  BoardStorageManager::Instance()->StoreBoardItem(block.TileID(), 1, true, true);
  Destroy(block.Owner());
}

void BoardGround::GroundTileSwitched(GroundBlock& block) {
  const int itemId = GameModes::GroundEditMode::tileId;
  const auto event = New<PlaceGroundTileChangeEventMessage>(itemId, block.GridX, block.GridZ);
  const Ref<ICellBoardHost> host = CellBoardHostLocator::Get();
  const Ref<BoardStorageManager> storage = BoardStorageManager::Instance();
  if (storage->HasItem(itemId)) {
    storage->UnstoreItem(itemId);
  } else if (const auto item = host->LoadItem(itemId); item->CanPurchase()) {
    item->Purchase();
    host->ItemGained(itemId, 1);
  } else {
    return;
  }
  Core::QueueEvent(event);
  if (const Ref<GroundMessage> ground = SharedBoard::Instance()->Ground()) {
    for (const Ref<GroundBlockMessage>& record : ground->groundBlocks) {
      if (record && record->expansionId == block.ExpansionId()) {
        Extensions::SetTileId(*record, block.Z(), block.X(), itemId);
        break;
      }
    }
  }
  host->ItemPlaced(itemId);
}

// A tile.

void GroundBlock::Describe(Fields<GroundBlock>& fields) {
  fields.Method("GroundEditModeOnObjectTapEnded", &GroundBlock::GroundEditModeOnObjectTapEnded);
}
REGISTER_TYPE(GroundBlock);

void GroundBlock::OnWake() {
  Ref<Core::TappableObject> tappable = GetComponent<Core::TappableObject>();
  if (!tappable) tappable = Owner().AddComponent<Core::TappableObject>();
  tappable->listener = &Owner();
}

void GroundBlock::InitWithListenerAndExpansionId(int tileId, Ref<IGroundListener> listener,
                                                 Ref<IGroundDataSource> dataSource,
                                                 int expansionId) {
  _tileId = tileId;
  _listener = std::move(listener);
  _dataSource = std::move(dataSource);
  _expansionId = expansionId;
  Owner().SetLayer(Layers::FromName(kLayerName));
}

int GroundBlock::X() const {
  return static_cast<int>(Owner().LocalPosition().x);
}

int GroundBlock::Z() const {
  return static_cast<int>(Owner().LocalPosition().z);
}

bool GroundBlock::GroundEditModeOnObjectTapEnded(const Ref<Core::TappableObject>&) {
  const int tileId = GameModes::GroundEditMode::tileId;
  if (IsSwitching()) return false;
  if (!_dataSource || !_dataSource->CanSwitchGroundTile(tileId, _tileId)) return false;
  SwitchTile(tileId, _dataSource->GetItemInstantiator());
  if (_listener) _listener->GroundTileSwitched(*this);
  return true;
}

bool GroundBlock::IsSwitching() const {
  return _switch.Refuses(Owner());
}

void GroundBlock::SwitchTile(int tileId, Ref<Items::ItemInstantiator> instantiator) {
  if (IsSwitching()) return;
  if (!instantiator)
    instantiator = Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
  _switch.Began();
  const Ref<GroundBlock> self = this;
  const bool storesOldTile = static_cast<bool>(_listener);
  const auto arrived =
      Closure([self, tileId, oldTileId = _tileId, storesOldTile](const Ref<SceneObject>& tile) {
        const bool failed = self && self->_switch.ArrivedInFailure();
        if (self) self->_switch.Ended();
        if (!tile) return;
        // The tile it was to replace has gone meanwhile, as a rebuild of the ground takes it: the
        // art belongs nowhere, but the old tile, traded at the tap, still goes to storage.
        if (!self) {
          Destroy(*tile);
          if (storesOldTile)
            BoardStorageManager::Instance()->StoreBoardItem(oldTileId, 1, true, true);
          return;
        }
        // The new art failed to load, and what came in its place is no tile. The trade made at the
        // tap stands, so the old tile goes all the same and leaves the place bare, as the ground
        // rebuilt from the record shows it.
        if (failed) {
          Destroy(*tile);
          if (self->_listener) {
            self->_listener->StoredGroundBlock(*self);
          } else {
            Destroy(self->Owner());
          }
          return;
        }
        tile->SetParent(self->Owner().Parent(), Keep::Local);
        tile->SetLocalPosition(self->Owner().LocalPosition());
        Ref<GroundBlock> block = tile->GetComponent<GroundBlock>();
        if (!block) block = tile->AddComponent<GroundBlock>();
        block->InitWithListenerAndExpansionId(tileId, self->_listener, self->_dataSource,
                                              self->_expansionId);
        block->GridX = self->GridX;
        block->GridZ = self->GridZ;
        tile->SetName(self->Owner().Name());
        if (self->_listener) {
          self->_listener->StoredGroundBlock(*self);
        } else {
          Destroy(self->Owner());
        }
      });
  instantiator->InstantiateItem(tileId, arrived, Closure([self] {
                                  if (self) self->_switch.Failed();
                                }));
}

void GroundBlock::DestroyBlock() {
  Destroy(Owner());
}

}  // namespace Tarnix::CellBoard
