#include "game/bingo/cards/bingo_tile.h"

#include <deque>

#include "base/log.h"
#include "game/bingo/cards/special_tile.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Bingo {
namespace {

/// Has no number, takes no daub and holds no special tile.
class NullBingoTileImpl final : public IBingoTile {
 public:
  /// Its events keep no handler: the one shared instance holds no subscriber.
  NullBingoTileImpl() {
    TileCorrectlyDaubed.KeepNoHandlers();
    TileIncorrectlyDaubed.KeepNoHandlers();
    TileUndaubed.KeepNoHandlers();
    SpecialTileActivated.KeepNoHandlers();
    SpecialTileCollected.KeepNoHandlers();
  }

  int Index() const override { return 0; }
  int Number() const override { return 0; }
  bool IsCorrectlyDaubed() const override { return false; }
  bool IsDaubed() const override { return false; }
  bool IsNumberHidden() const override { return false; }
  bool ShouldShowSpecialTiles() const override { return false; }
  Rewards::RewardList Rewards() const override { return {}; }
  SpecialTilesByLayer SpecialTiles() const override { return {}; }

  bool CanDaub() const override { return false; }
  bool Daub(bool) override { return false; }
  bool CanForceDaub() const override { return false; }
  bool ForceDaub() override { return false; }
  bool Undaub() override { return false; }
  bool AddSpecialTile(const Ref<ISpecialBingoTile>&, int) override { return false; }
  bool HasSpecialTileType(int) const override { return false; }
  bool HasSpecialTileType(int, int) const override { return false; }
  void Dispose() override {}
};

/// A special tile's effect may daub another tile, whose own special tiles act in turn, one daub
/// settled inside another. A card dealt a long chain of bombs would nest them as deep as the chain
/// is long and overflow the stack: past this depth a daub is settled once the outermost one is,
/// in turn. No chain on a card the game deals comes near it, so their order is as it always was.
constexpr int kDeepestSettling = 64;

struct Settling {
  int depth = 0;
  std::deque<Ref<BingoTile>> waiting;
};

Static<Settling> settling;

/// One daub deeper while it lives, thrown out of or not.
class Deeper {
 public:
  explicit Deeper(Settling& now) : _now(now) { ++_now.depth; }
  ~Deeper() { --_now.depth; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  Settling& _now;
};

bool ListHasType(const std::vector<Ref<ISpecialBingoTile>>& tiles, int type) {
  for (const auto& tile : tiles) {
    if (tile->SpecialTileId() == type) return true;
  }
  return false;
}

}  // namespace

bool BingoTile::IsNumberHidden() const {
  for (const auto& [layer, tiles] : _specialTiles) {
    for (const auto& tile : tiles) {
      if (tile->HidesTileNumber()) return true;
    }
  }
  return false;
}

bool BingoTile::Daub(bool correctlyDaubed) {
  if (IsDaubed()) return false;
  if (!correctlyDaubed) {
    _isDaubed = true;
    TileIncorrectlyDaubed(this);
    return true;
  }
  DaubCorrectly();
  return true;
}

bool BingoTile::ForceDaub() {
  if (IsCorrectlyDaubed()) return false;
  DaubCorrectly();
  return true;
}

void BingoTile::DaubCorrectly() {
  _isDaubed = true;
  _isCorrectlyDaubed = true;
  Settling& now = *settling;
  if (now.depth >= kDeepestSettling) {
    now.waiting.emplace_back(this);
    return;
  }
  // The outermost daub settles those that waited, each whatever the one before did, and also when
  // its own chain failed, so that none is left for another card's daub.
  const bool outermost = now.depth == 0;
  const auto settleTheWaiting = [&] {
    while (outermost && !now.waiting.empty()) {
      const Ref<BingoTile> next = std::move(now.waiting.front());
      now.waiting.pop_front();
      const Deeper deeper(now);
      Log::Guard("a daub settled after a long chain of them", [&] { next->SettleCorrectDaub(); });
    }
  };
  try {
    const Deeper deeper(now);
    SettleCorrectDaub();
  } catch (...) {
    settleTheWaiting();
    throw;
  }
  settleTheWaiting();
}

void BingoTile::SettleCorrectDaub() {
  // The special tiles act first: a bomb's free daubs land before this tile's own event. Work on a
  // copy, since an effect may place more special tiles on this very tile.
  const SpecialTilesByLayer layers = _specialTiles;
  const Ref<IBingoTile> self = this;
  for (const auto& [layer, tiles] : layers) {
    for (const auto& specialTile : tiles) {
      specialTile->HandleSpecialTileCollected(*this);
      for (const auto& reward : specialTile->Rewards()) _collectedRewards.push_back(reward);
      SpecialTileCollected(self, specialTile);
    }
  }
  TileCorrectlyDaubed(self);
}

bool BingoTile::Undaub() {
  if (!_isDaubed || _isCorrectlyDaubed) return false;
  _isDaubed = false;
  TileUndaubed(this);
  return true;
}

bool BingoTile::AddSpecialTile(const Ref<ISpecialBingoTile>& specialTile, int layer) {
  _specialTiles[layer].push_back(specialTile);
  specialTile->HandleSpecialTileActivated(*this);
  SpecialTileActivated(this, specialTile);
  return true;
}

bool BingoTile::HasSpecialTileType(int specialTileType) const {
  for (const auto& [layer, tiles] : _specialTiles) {
    if (ListHasType(tiles, specialTileType)) return true;
  }
  return false;
}

bool BingoTile::HasSpecialTileType(int specialTileType, int layer) const {
  const auto* tiles = _specialTiles.Find(layer);
  return tiles && ListHasType(*tiles, specialTileType);
}

Ref<IBingoTile> NullBingoTile::Instance() {
  return BingoNullInstanceHelper<NullBingoTileImpl>::Instance();
}

bool BingoTileDataExtensions::IsValid(const Ref<IBingoTileData>& tileData) {
  return tileData && !(tileData == NullBingoTile::Instance());
}

void BingoTileFactoryLocator::SetBingoTileFactory(Ref<IBingoTileFactory> factory) {
  _factory->factory = std::move(factory);
}

Ref<IBingoTileFactory> BingoTileFactoryLocator::GetBingoTileFactory() {
  return _factory->factory;
}

bool ITileCoordinateModelExtensions::IsAdjacentTile(const ITileCoordinateModel& coordinateModel,
                                                    int firstIndex, int secondIndex) {
  for (const auto& tile : coordinateModel.GetAdjacentTiles(firstIndex)) {
    if (BingoTileDataExtensions::IsValid(tile) && tile->Index() == secondIndex) return true;
  }
  return false;
}

}  // namespace Tarnix::Game::Bingo
