#include "game/bingo/cards/bingo_card_model.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"
#include "base/log.h"
#include "core/collections/list_extensions.h"
#include "game/bingo/cards/special_tile_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using Core::IntVector2;

/// The coordinates at distance `e` around the centre, in the order in which the bomb looks.
std::vector<IntVector2> GetCoordinatesForExpandedRing(IntVector2 center, int e) {
  std::vector<IntVector2> ring;
  for (int x = center.x - e; x <= center.x + e; ++x) {
    ring.push_back({x, center.y - e});
    ring.push_back({x, center.y + e});
  }
  for (int y = center.y - e + 1; y <= center.y + e - 1; ++y) {
    ring.push_back({center.x - e, y});
    ring.push_back({center.x + e, y});
  }
  return ring;
}

/// The part of that ring that lies on the tiles, `columns` wide and `rows` high from (0, 0), in the
/// same order. A ring is walked only where it meets them: on a card one tile wide a ring is one
/// tile, not eight times its distance, so the search takes the time of the tiles and not the
/// square of a long card's length.
std::vector<IntVector2> RingOnTheTiles(IntVector2 center, int e, int columns, int rows) {
  const auto within = [](int64_t value, int size) { return value >= 0 && value < size; };
  const int64_t top = int64_t{center.y} - e;
  const int64_t bottom = int64_t{center.y} + e;
  const int64_t left = int64_t{center.x} - e;
  const int64_t right = int64_t{center.x} + e;
  std::vector<IntVector2> ring;
  if (within(top, rows) || within(bottom, rows)) {
    for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, columns - 1); ++x) {
      if (within(top, rows)) ring.push_back({static_cast<int>(x), static_cast<int>(top)});
      if (within(bottom, rows)) ring.push_back({static_cast<int>(x), static_cast<int>(bottom)});
    }
  }
  if (within(left, columns) || within(right, columns)) {
    for (int64_t y = std::max<int64_t>(top + 1, 0); y <= std::min<int64_t>(bottom - 1, rows - 1);
         ++y) {
      if (within(left, columns)) ring.push_back({static_cast<int>(left), static_cast<int>(y)});
      if (within(right, columns)) ring.push_back({static_cast<int>(right), static_cast<int>(y)});
    }
  }
  return ring;
}

}  // namespace

BingoCardModel::BingoCardModel(std::span<const int> numbers, int cardIndex, int cardWidth,
                               int cardHeight, const DealtSpecialTiles& specialBingoTiles)
    : _cardWidth(cardWidth), _cardHeight(cardHeight), _cardIndex(cardIndex) {
  // The grid holds its width times its height: numbers past them would make tiles that no view
  // shows and no pattern takes, yet that calls could daub.
  const int64_t gridTiles = static_cast<int64_t>(cardWidth) * cardHeight;
  if (cardWidth > 0 && cardHeight > 0 && std::ssize(numbers) > gridTiles) {
    Log::Warning("Card {0} was dealt {1} numbers for its {2} tiles; the rest are left out.",
                 cardIndex, numbers.size(), gridTiles);
    numbers = numbers.first(static_cast<size_t>(gridTiles));
  }
  const Ref<IBingoTileFactory> factory = BingoTileFactoryLocator::GetBingoTileFactory();
  for (int i = 0; i < std::ssize(numbers); ++i) {
    // A second tile with the same number could never be daubed, nor win its patterns.
    if (_numberToTileMap.Contains(numbers[i])) {
      throw ArgumentError(Format("Card {0} repeats the number {1}", cardIndex, numbers[i]));
    }
    Ref<IBingoTile> tile = factory->MakeBingoTile(cardIndex, i, numbers[i]);
    // A factory may lay special tiles of its own: they act on this card, as dealt ones do.
    for (const auto& [layer, specialTiles] : tile->SpecialTiles()) {
      for (const Ref<ISpecialBingoTile>& specialTile : specialTiles) {
        specialTile->SetCardContext(this);
        specialTile->SetCoordinateModel(this);
      }
    }
    _numberToTileMap.Add(numbers[i], tile);
    _tiles.push_back(std::move(tile));
  }

  for (const auto& [layer, tiles] : specialBingoTiles) {
    for (const auto& [tileIndex, specialTile] : tiles) {
      Place(specialTile, *GetTileAtIndex(tileIndex), layer);
    }
  }

  // Counted only now, the deal's own daubs stay out of the player's count.
  for (const Ref<IBingoTile>& tile : _tiles) {
    if (tile->IsCorrectlyDaubed()) ++_initialCorrectlyDaubedTileCount;
  }
  TileCorrectlyDaubed = TileDaubs({_tiles.begin(), _tiles.end()});
}

Ref<IBingoTile> BingoCardModel::GetTileAtIndex(int index) const {
  if (index < 0 || index >= TileCount()) return NullBingoTile::Instance();
  return _tiles[index];
}

Ref<IBingoTile> BingoCardModel::GetTileWithNumber(int number) const {
  const auto* tile = _numberToTileMap.Find(number);
  return tile ? *tile : NullBingoTile::Instance();
}

std::vector<Ref<IBingoTileData>> BingoCardModel::GetAdjacentTiles(int tileIndex) const {
  const IntVector2 center = GetTileCoordinates(tileIndex);
  std::vector<Ref<IBingoTileData>> adjacent;
  for (const IntVector2 coords : GetCoordinatesForExpandedRing(center, 1)) {
    if (coords.x != center.x && coords.y != center.y) continue;
    adjacent.push_back(TileAt(coords));
  }
  return adjacent;
}

IntVector2 BingoCardModel::GetTileCoordinates(int tileIndex) const {
  if (tileIndex < 0 || tileIndex >= TileCount() || _cardHeight < 1) return {0, 0};
  return {tileIndex / _cardHeight, tileIndex % _cardHeight};
}

Ref<IBingoTileData> BingoCardModel::GetTileWithCoordinates(IntVector2 coords) const {
  return TileAt(coords);
}

Ref<IBingoTile> BingoCardModel::TileAt(IntVector2 coords) const {
  if (coords.x < 0 || coords.y < 0 || coords.x >= _cardWidth || coords.y >= _cardHeight) {
    return NullBingoTile::Instance();
  }
  // Counted wide: a game type's grid may be larger than an int's worth of tiles.
  const int64_t index = int64_t{coords.x} * _cardHeight + coords.y;
  return index < TileCount() ? GetTileAtIndex(static_cast<int>(index)) : NullBingoTile::Instance();
}

IntVector2 BingoCardModel::FilledGrid() const {
  // The columns and rows that hold tiles, which may be fewer than the game type's grid says.
  const int height = std::clamp(_cardHeight, 1, std::max(TileCount(), 1));
  const int columns = (TileCount() + height - 1) / height;
  return {std::min(_cardWidth, columns), std::min(_cardHeight, TileCount())};
}

bool BingoCardModel::DaubTile(int number, bool correctlyDaubed) {
  return GetTileWithNumber(number)->Daub(correctlyDaubed);
}

std::vector<int> BingoCardModel::GetCorrectlyDaubedTileIndices() const {
  std::vector<int> indices;
  for (const Ref<IBingoTile>& tile : _tiles) {
    if (tile->IsCorrectlyDaubed()) indices.push_back(tile->Index());
  }
  return indices;
}

int BingoCardModel::NumberOfCorrectlyDaubedTiles() const {
  return static_cast<int>(GetCorrectlyDaubedTileIndices().size()) -
         _initialCorrectlyDaubedTileCount;
}

bool BingoCardModel::AddSpecialTile(int number, int layer,
                                    const Ref<ISpecialBingoTile>& specialTile) {
  return Place(specialTile, *GetTileWithNumber(number), layer);
}

bool BingoCardModel::Place(const Ref<ISpecialBingoTile>& specialTile, IBingoTile& tile, int layer) {
  if (!specialTile) return false;
  specialTile->SetCardContext(this);
  specialTile->SetCoordinateModel(this);
  return tile.AddSpecialTile(specialTile, layer);
}

void BingoCardModel::AddSpecialTilesAroundTile(const IBingoTileData& tile, int specialTileType,
                                               int count) {
  if (count < 1) return;
  const IntVector2 center = GetTileCoordinates(tile.Index());
  const Ref<ISpecialTileManager> manager = SpecialTileManagerFactory::GetManager();
  std::vector<Ref<IBingoTile>> candidates;
  // The rings stop at the tiles' edge, not at the game type's: a grid the server declares far
  // wider than the dealt card would have the search walk empty rings without end.
  const IntVector2 filled = FilledGrid();
  const int lastRing = std::max({filled.x, filled.y, 1});
  for (int e = 1;; ++e) {
    for (const IntVector2 coords : RingOnTheTiles(center, e, filled.x, filled.y)) {
      Ref<IBingoTile> candidate = TileAt(coords);
      if (!BingoTileDataExtensions::IsValid(candidate) || candidate->IsCorrectlyDaubed()) continue;
      candidates.push_back(std::move(candidate));
    }
    Core::ListExtensions::Shuffle(candidates);
    while (count >= 1 && !candidates.empty()) {
      const Ref<IBingoTile> chosen = candidates.front();
      candidates.erase(candidates.begin());
      // A bomb that an earlier one of these set off may have daubed it since: it takes none.
      if (chosen->IsCorrectlyDaubed()) continue;
      Place(manager->MakeSpecialBingoTile(specialTileType, 0), *chosen, 0);
      --count;
    }
    if ((e >= _cardWidth && e >= _cardHeight) || e >= lastRing || count <= 0) return;
  }
}

bool BingoCardModel::TileHasSpecialTile(int number) const {
  for (const auto& [layer, tiles] : GetTileWithNumber(number)->SpecialTiles()) {
    if (!tiles.empty()) return true;
  }
  return false;
}

bool BingoCardModel::TileHasSpecialTile(int number, int layer) const {
  const SpecialTilesByLayer layers = GetTileWithNumber(number)->SpecialTiles();
  const auto* tiles = layers.Find(layer);
  return tiles && !tiles->empty();
}

bool BingoCardModel::HasSpecialTileType(int number, int type) const {
  return GetTileWithNumber(number)->HasSpecialTileType(type);
}

bool BingoCardModel::HasSpecialTileType(int number, int layer, int type) const {
  return GetTileWithNumber(number)->HasSpecialTileType(type, layer);
}

bool BingoCardModel::Bingo() {
  _hasBingoed = true;
  CardBingoed();
  return true;
}

void BingoCardModel::InstantBingo() {
  ++_instantBingoCount;
  Bingo();
}

void BingoCardModel::Dispose() {
  // A tile's view may outlive the card and still daub it; the card's listeners hear no more.
  TileCorrectlyDaubed.End();
  for (const Ref<IBingoTile>& tile : _tiles) tile->Dispose();
}

}  // namespace Tarnix::Game::Bingo
