#pragma once

#include "base/static.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

namespace Tarnix::Game {
class IRoomList;
}
namespace Tarnix::Game::Bingo {
class IGameTypeProvider;
}

namespace Tarnix::Game::Pathfinding {

/// The eight symmetries of a square card, so that the cards of a round share the server's layout
/// and still look different: 0 is the layout itself, 1 to 3 turn it a quarter at a time, 4 to 7
/// mirror it.
class PathfindingCardGenerator {
 public:
  static constexpr int kNumCardVariations = 8;

  static void Initialize(Ref<Bingo::IGameTypeProvider> gameTypeProvider, Ref<IRoomList> roomList);
  /// The null card until both are known, and for a room the room list doesn't know.
  static Ref<IPathfindingCard> MakeCardVariation(const Ref<IPathfindingCard>& card, int roomId,
                                                 int variationIndex);
  /// Any other variation index leaves the tile where it is. 1 to 7 need a square card.
  static int GetTileIndexForCardVariation(int tileIndex, int cardWidth, int cardHeight,
                                          int variationIndex);

 private:
  static inline Static<Ref<Bingo::IGameTypeProvider>> _gameTypeProvider;
  static inline Static<Ref<IRoomList>> _roomList;
};

/// A tile of a layout seen through one variation. Its own inactive flag; the rest is the base's.
class PathfindingCardTileVariation final : public IPathfindingCardTile {
 public:
  PathfindingCardTileVariation(Ref<IPathfindingCardTile> baseTile, int variationIndex,
                               int cardWidth, int cardHeight)
      : _baseTile(std::move(baseTile)),
        _variationIndex(variationIndex),
        _cardWidth(cardWidth),
        _cardHeight(cardHeight) {}
  int CardIndex() const override;
  int TileIndex() const override;
  std::optional<std::string> PrefabName() const override { return _baseTile->PrefabName(); }
  bool IsHidden() const override { return _baseTile->IsHidden(); }
  bool IsInactive() const override { return _isInactive; }
  void SetIsInactive(bool inactive) override { _isInactive = inactive; }
  /// Wakes the copy too, not only the layout's tile: the round's tiles are these copies, and a
  /// copy left asleep would start the next round closed to the walkers before its tiles are made.
  void Dispose() override {
    _isInactive = false;
    _baseTile->Dispose();
  }

 private:
  Ref<IPathfindingCardTile> _baseTile;
  int _variationIndex;
  int _cardWidth;
  int _cardHeight;
  bool _isInactive = false;
};

/// A layout seen through one variation, with characters and targets of its own.
class PathfindingCardVariation final : public IPathfindingCard {
 public:
  PathfindingCardVariation(Ref<IPathfindingCard> baseCard, int cardWidth, int cardHeight,
                           int variationIndex);
  int CardIndex() const override;
  int WinConditionCharacterCount() const override {
    return _baseCard->WinConditionCharacterCount();
  }
  int WinConditionTargetCount() const override { return _baseCard->WinConditionTargetCount(); }
  OrderedMap<int, int> SpecialTiles() const override { return _specialTiles; }
  TargetTileMap TargetTiles() const override { return _targetTiles; }
  CharacterTileMap CharacterTiles() const override { return _characterTiles; }

 private:
  int Map(int tileIndex) const;

  Ref<IPathfindingCard> _baseCard;
  int _variationIndex;
  int _cardWidth;
  int _cardHeight;
  TargetTileMap _targetTiles;
  OrderedMap<int, int> _specialTiles;
  CharacterTileMap _characterTiles;
};

}  // namespace Tarnix::Game::Pathfinding
