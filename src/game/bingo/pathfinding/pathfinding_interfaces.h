#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "core/debug/qz_debug.h"
#include "core/lifecycle/disposable.h"
#include "core/math/int_vector2.h"

namespace Tarnix::Game::Bingo {
class IBingoTileData;
class ISpecialBingoTile;
}  // namespace Tarnix::Game::Bingo

// What the pathfinding game type knows of its rooms, cards and the tiles that carry characters and
// targets. Every look-up that finds nothing answers with the null object of its interface.
namespace Tarnix::Game::Pathfinding {

class IPathfindingCardCharacterTile;
class IPathfindingCardTargetTile;
class IPathfindingCharacterController;
class PathfindingCharacterPath;

using Cells = std::vector<Core::IntVector2>;

class IPathfindingRoomAssetData : public virtual Object {
 public:
  virtual std::string ConnectedImagePrefix() const = 0;
  virtual std::string UniqueBackgroundImage() const = 0;
  virtual std::string CharacterReachedTargetPrefabName() const = 0;
  virtual std::string TrayBackgroundImage() const = 0;
};

/// One tile of a layout that carries a character or a target.
class IPathfindingCardTile : public Core::IDisposable {
 public:
  virtual int CardIndex() const = 0;
  virtual int TileIndex() const = 0;
  /// Empty when it has none; the null tile has no name at all.
  virtual std::optional<std::string> PrefabName() const = 0;
  virtual bool IsHidden() const = 0;
  virtual bool IsInactive() const = 0;
  virtual void SetIsInactive(bool inactive) = 0;
};

class IPathfindingCardTargetTile : public Core::IDisposable {
 public:
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<IPathfindingCardCharacterTile>&)> CharacterArrivedToTarget;

  virtual int TargetTileId() const = 0;
  virtual int CurrentCapacity() const = 0;
  virtual int Capacity() const = 0;
  virtual Ref<IPathfindingCardTile> PathfindingCardTile() const = 0;
  virtual void HandleCharacterArrived(const Ref<IPathfindingCardCharacterTile>& character) = 0;
};

class IPathfindingCardCharacterTile : public Core::IDisposable {
 public:
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<IPathfindingCardCharacterTile>&, const Ref<IPathfindingCardTargetTile>&)>
      CharacterArrivedToTarget;

  virtual int CharacterTileId() const = 0;
  virtual Ref<IPathfindingCardTile> PathfindingCardTile() const = 0;
  virtual int CurrentTileIndex() const = 0;
  virtual const Cells& PathTaken() const = 0;
  virtual Ref<IPathfindingCharacterController> CharacterController() const = 0;
  /// Walks cells `startIndex` … `endIndex` of the path and stops on `stopTile`.
  virtual void QueuePath(const Bingo::IBingoTileData& stopTile,
                         const PathfindingCharacterPath& path, int startIndex, int endIndex) = 0;
  virtual bool HasReachedTile(int targetTileId) const = 0;
};

using TargetTileMap = OrderedMap<int, Ref<IPathfindingCardTargetTile>>;
using CharacterTileMap = OrderedMap<int, Ref<IPathfindingCardCharacterTile>>;

/// A card layout, keyed by tile index.
class IPathfindingCard : public virtual Object {
 public:
  virtual int CardIndex() const = 0;
  virtual int WinConditionCharacterCount() const = 0;
  virtual int WinConditionTargetCount() const = 0;
  /// Preset special tiles by their ids: each card that plays the layout makes its own.
  virtual OrderedMap<int, int> SpecialTiles() const = 0;
  virtual TargetTileMap TargetTiles() const = 0;
  virtual CharacterTileMap CharacterTiles() const = 0;
};

class IPathfindingRoom : public virtual Object {
 public:
  virtual bool CanCharacterContinueMoving() const = 0;
  virtual bool UseUniqueBackgroundForConnectedTiles() const = 0;
  virtual int TutorialId() const = 0;
  virtual std::string IntroDialogTextKey() const = 0;
  virtual Ref<IPathfindingCard> LoadCardByIndex(int cardIndex) const = 0;
  virtual Ref<IPathfindingRoomAssetData> AssetData() const = 0;
};

class IPathfindingRoomList : public virtual Object {
 public:
  virtual Ref<IPathfindingRoom> LoadByRoomId(int roomId) const = 0;
  virtual bool HasPathfindingRoomData(int roomId) const = 0;
};

// The null objects. Each member but the room's asset data passes the trace hook first, where a
// developer may look for a look-up that found nothing.
class NullPathfindingRoomAssetData final : public IPathfindingRoomAssetData {
 public:
  static Ref<IPathfindingRoomAssetData> Instance();
  std::string ConnectedImagePrefix() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string UniqueBackgroundImage() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string CharacterReachedTargetPrefabName() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string TrayBackgroundImage() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
};

class NullPathfindingCardTile final : public IPathfindingCardTile {
 public:
  static Ref<IPathfindingCardTile> Instance();
  int CardIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int TileIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::optional<std::string> PrefabName() const override {
    Core::QzDebug::LogMethod();
    return std::nullopt;
  }
  bool IsHidden() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool IsInactive() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  void SetIsInactive(bool) override { Core::QzDebug::LogMethod(); }
  void Dispose() override { Core::QzDebug::LogMethod(); }
};

/// Its arrival event is never raised.
class NullPathfindingCardTargetTile final : public IPathfindingCardTargetTile {
 public:
  static Ref<IPathfindingCardTargetTile> Instance();
  /// Its event keeps no handler: the one shared instance holds no subscriber.
  NullPathfindingCardTargetTile() { CharacterArrivedToTarget.KeepNoHandlers(); }
  int TargetTileId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int CurrentCapacity() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int Capacity() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  Ref<IPathfindingCardTile> PathfindingCardTile() const override;
  void HandleCharacterArrived(const Ref<IPathfindingCardCharacterTile>&) override {
    Core::QzDebug::LogMethod();
  }
  void Dispose() override { Core::QzDebug::LogMethod(); }
};

class NullPathfindingCardCharacterTile final : public IPathfindingCardCharacterTile {
 public:
  static Ref<IPathfindingCardCharacterTile> Instance();
  /// Its event keeps no handler: the one shared instance holds no subscriber.
  NullPathfindingCardCharacterTile() { CharacterArrivedToTarget.KeepNoHandlers(); }
  int CharacterTileId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  Ref<IPathfindingCardTile> PathfindingCardTile() const override;
  int CurrentTileIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  const Cells& PathTaken() const override {
    Core::QzDebug::LogMethod();
    return _empty;
  }
  Ref<IPathfindingCharacterController> CharacterController() const override;
  void QueuePath(const Bingo::IBingoTileData&, const PathfindingCharacterPath&, int, int) override {
    Core::QzDebug::LogMethod();
  }
  bool HasReachedTile(int) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  void Dispose() override { Core::QzDebug::LogMethod(); }

 private:
  Cells _empty;
};

/// Hands out new empty maps, so what one caller adds the next doesn't see.
class NullPathfindingCard final : public IPathfindingCard {
 public:
  static Ref<IPathfindingCard> Instance();
  int CardIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int WinConditionCharacterCount() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int WinConditionTargetCount() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  OrderedMap<int, int> SpecialTiles() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  TargetTileMap TargetTiles() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  CharacterTileMap CharacterTiles() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
};

class NullPathfindingRoom final : public IPathfindingRoom {
 public:
  static Ref<IPathfindingRoom> Instance();
  bool CanCharacterContinueMoving() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool UseUniqueBackgroundForConnectedTiles() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  int TutorialId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::string IntroDialogTextKey() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  Ref<IPathfindingCard> LoadCardByIndex(int) const override {
    Core::QzDebug::LogMethod();
    return NullPathfindingCard::Instance();
  }
  Ref<IPathfindingRoomAssetData> AssetData() const override {
    return NullPathfindingRoomAssetData::Instance();
  }
};

namespace IPathfindingCardExtensions {
bool IsValid(const Ref<IPathfindingCard>& card);
}
namespace IPathfindingRoomExtensions {
bool IsValid(const Ref<IPathfindingRoom>& room);
}

}  // namespace Tarnix::Game::Pathfinding
