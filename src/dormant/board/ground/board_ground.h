#pragma once

#include <cstdint>
#include <map>

#include "base/geometry.h"
#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "dormant/board/grid/tile_switch.h"
#include "dormant/board/model/board.h"
#include "engine/scene/component.h"

namespace Tarnix {
class GroundBlockMessage;
}  // namespace Tarnix
namespace Tarnix::Core {
class TappableObject;
}  // namespace Tarnix::Core
namespace Tarnix::Items {
class ItemInstantiator;
}  // namespace Tarnix::Items

// The floor of the board: a block of one-unit tiles for the base board and one for each finished
// expansion, every tile an item that the ground edit mode can replace. Each block loads its tiles'
// templates, named after their items, through an item instantiator of its own.
namespace Tarnix::CellBoard {

class GroundBlock;

class IGroundListener : public virtual Object {
 public:
  virtual void StoredGroundBlock(GroundBlock& block) = 0;
  virtual void GroundTileSwitched(GroundBlock& block) = 0;
};

class IGroundDataSource : public virtual Object {
 public:
  /// What a switched tile's new art loads through.
  virtual Ref<Items::ItemInstantiator> GetItemInstantiator() = 0;
  virtual bool CanSwitchGroundTile(int tileId, int originalTileId) = 0;
};

/// Reads and writes a ground block record's tiles. Index i runs along the record's x and j along
/// its z; tile (i, j) is at list index i × (tiles along z) + j.
namespace GroundBlockMessageExtensions {
int GetNumTilesX(const GroundBlockMessage& message);
int GetNumTilesZ(const GroundBlockMessage& message);
int GetX(const GroundBlockMessage& message);
int GetZ(const GroundBlockMessage& message);
Vector3 GetPosition(const GroundBlockMessage& message);
/// -1 past the end of the list.
int getIndexForTile(const GroundBlockMessage& message, int x, int z);
/// 0 for a tile that the list lacks.
int GetTileId(const GroundBlockMessage& message, int x, int z);
void SetTileId(GroundBlockMessage& message, int x, int z, int tileId);
bool IsExpansion(const GroundBlockMessage& message);
/// Takes the expansion's place and size, and fills the tiles with the default one (none below 1).
void Setup(GroundBlockMessage& message, int expansionId, int defaultGroundTileId);
}  // namespace GroundBlockMessageExtensions

/// Builds the ground from the board model, counts its tiles as they load, and lets the ground edit
/// mode replace a tile, paid from storage or bought, which the server hears of.
class BoardGround final : public BoardFeature,
                          public IGroundListener,
                          public IGroundDataSource,
                          public Core::IProgressNotifier {
 public:
  static void Describe(Fields<BoardGround>& fields);

  void HandleOnExpansionAdded(int expansionId);
  float Progress() const override { return TileLoadProgress(); }
  float TileLoadProgress() const;
  bool CanInstantiateGroundBlock(const GroundBlockMessage& groundBlock) const;
  void InstantiateGroundBlock(const Ref<GroundBlockMessage>& groundBlock);
  const Ref<SceneObject>& View() const { return _view; }

  /// The one on the feature's own object, added when it has none.
  Ref<Items::ItemInstantiator> GetItemInstantiator() override;
  bool CanSwitchGroundTile(int tileId, int originalTileId) override;
  void StoredGroundBlock(GroundBlock& block) override;
  void GroundTileSwitched(GroundBlock& block) override;

 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void ReloadData() override;

 private:
  void TileLoaded();
  /// Tells of the count, and that the ground is whole the first time it is since the last reload.
  void ReportProgress();

  /// What a built block has counted towards the load: the tiles that came, and those that it
  /// counted at once.
  struct BlockCount {
    Ref<GroundBlockMessage> record;
    int tiles = 0;
    int counted = 0;
  };
  /// The expansion's block is built afresh: the tiles that its last block counted give way to
  /// the new one's, or, when the last was of another record, which shows no more, count as loaded.
  void ForgetBlockOf(int expansionId, const GroundBlockMessage& groundBlock);

  Ref<SceneObject> _view;
  std::map<int, Ref<SceneObject>> _expansionBlocks;
  std::map<int, BlockCount> _blockCounts;
  /// The blocks of incomplete expansions, and those that another record of their expansion
  /// replaced, each with the tiles it counted as loaded unbuilt; kept alive so that no other record
  /// takes its place here.
  std::map<const GroundBlockMessage*, std::pair<Ref<GroundBlockMessage>, int>> _unbuiltBlocks;
  /// Counted wide: each block's count reaches as far as an int does, and every block adds its own,
  /// so that the ground is whole, and told so once, only when each of its tiles has been counted.
  int64_t _numTilesToLoad = 0;
  int64_t _numLoadedTiles = 0;
  /// An expansion built later takes back the tiles it counted unbuilt, and the count comes round
  /// to whole again: the load was told complete already.
  bool _completionTold = false;
  Subscription _expansionAdded;
};

/// One ground tile: its item, its place on the board in whole tiles, and the tap that replaces it
/// in the ground edit mode.
class GroundBlock final : public Behaviour {
 public:
  static void Describe(Fields<GroundBlock>& fields);

  void InitWithListenerAndExpansionId(int tileId, Ref<IGroundListener> listener,
                                      Ref<IGroundDataSource> dataSource, int expansionId);
  bool GroundEditModeOnObjectTapEnded(const Ref<Core::TappableObject>& tapObject);
  /// Loads the new tile through `instantiator`, or through one on this tile's object when none
  /// is given, and puts it in this tile's place.
  /// Nothing while a switch is on its way.
  void SwitchTile(int tileId, Ref<Items::ItemInstantiator> instantiator);
  /// A switch is on its way, or the tile is going.
  bool IsSwitching() const;
  void DestroyBlock();

  int TileID() const { return _tileId; }
  int ExpansionId() const { return _expansionId; }
  /// Its local position, cut to whole numbers.
  int X() const;
  int Z() const;

  void OnWake() override;

 private:
  Ref<IGroundListener> _listener;
  Ref<IGroundDataSource> _dataSource;
  int _tileId = 0;

 public:
  /// The scene layer of every tile.
  static constexpr char kLayerName[] = "Ground";

 private:
  int _expansionId = 0;

 public:
  /// Its place on the board in whole tiles, in the record's orientation.
  int GridX = 0;
  int GridZ = 0;

 private:
  TileSwitch _switch;
};

}  // namespace Tarnix::CellBoard
