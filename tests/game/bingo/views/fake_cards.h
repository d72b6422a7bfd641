/*
 * Stands in for a bingo round, so that views can be driven by hand: balls are called, tiles
 * daubed, claims made and pages turned by direct calls. One ball caller is shared by the cards and
 * decides whether a daub is correct, so a number has to be called before its tile is daubed.
 * Correct daubs are then what a claim is judged by. State is updated before the matching event is
 * raised, so a listener that reads back sees the new values. No clock runs here: a locked card
 * stays locked until it is told otherwise.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/cards/i_card_collection_view_controller.h"

// A card whose rules are only what the views need to be watched: a tile is daubed correctly when
// its number has been called, and a claim is true when a whole row is.
namespace Tarnix::Game::Bingo::Testing {

class FakeTile final : public IBingoTileData {
 public:
  FakeTile(int index, int number) : _index(index), _number(number) {}

  int Index() const override { return _index; }
  int Number() const override { return _number; }
  // Needs both flags, because Undaub clears only `_daubed` and leaves `_correct` as it was.
  bool IsCorrectlyDaubed() const override { return _daubed && _correct; }
  bool IsDaubed() const override { return _daubed; }
  bool IsNumberHidden() const override { return false; }
  bool ShouldShowSpecialTiles() const override { return !IsCorrectlyDaubed(); }
  Rewards::RewardList Rewards() const override { return {}; }
  SpecialTilesByLayer SpecialTiles() const override { return {}; }

  // `correct` is settled by the caller at this moment and kept: a wrong daub does not turn right
  // when its number is called later. It has to be undaubed and daubed again.
  void Daub(bool correct) {
    _daubed = true;
    _correct = correct;
    if (correct) {
      TileCorrectlyDaubed(this);
    } else {
      TileIncorrectlyDaubed(this);
    }
  }
  void Undaub() {
    _daubed = false;
    TileUndaubed(this);
  }

 private:
  int _index;
  int _number;
  bool _daubed = false;
  bool _correct = false;
};

/// Calls balls when told to.
class FakeBallCaller final : public IBallCallerViewDataSource, public IBallCallerViewDelegate {
 public:
  void Call(int number, Ref<IBallGameCustomization> style = nullptr) {
    _called.push_back(number);
    // The second argument is the column, counted from 0 with 15 numbers in each: 15 gives 14 / 15
    // = 0, and 16 gives 15 / 15 = 1.
    const auto ball = New<Ball>(number, (number - 1) / 15, nullptr, std::move(style));
    _balls.push_back(ball);
    // Raised after both lists have grown, with the total called so far, this ball included.
    BallsCalled({ball}, static_cast<int>(_called.size()));
  }
  /// Calls these balls in one release, as a game type of several balls per release does.
  void Release(const std::vector<int>& numbers) {
    BallList release;
    for (const int number : numbers) {
      _called.push_back(number);
      release.push_back(New<Ball>(number, (number - 1) / 15, nullptr, nullptr));
      _balls.push_back(release.back());
    }
    // One event for the whole batch: releasing three balls after two calls raises it once, with a
    // total of 5.
    BallsCalled(release, static_cast<int>(_called.size()));
  }
  bool IsCalled(int number) const { return std::ranges::find(_called, number) != _called.end(); }

  int FiniteBallCount() const override { return -1; }
  bool IsCallingFiniteBalls() const override { return false; }
  bool IsCallingExtraBalls() const override { return false; }
  std::vector<int> GetAllCalledBallNumbers() const override { return _called; }
  BallList GetAllCalledBalls() const override { return _balls; }

 private:
  std::vector<int> _called;
  BallList _balls;
};

class FakeCard final : public IBingoCardController {
 public:
  FakeCard(int index, Ref<FakeBallCaller> caller) : _index(index), _caller(std::move(caller)) {
    for (int i = 0; i < 25; ++i) {
      const int column = i / 5;
      const int row = i % 5;
      // Tiles run down the columns, and each column draws from its own 15 numbers. Steps of 3 over
      // five rows stay distinct modulo 15, so no number repeats on a card, which Find relies on.
      // The card's index shifts the numbers: column 0 holds 1, 4, 7, 10, 13 on card 0 and 3, 6, 9,
      // 12, 15 on card 1. The centre has a number like any other tile.
      _tiles.push_back(New<FakeTile>(i, column * 15 + 1 + (row * 3 + index * 2) % 15));
    }
    // Takes the finished list of tiles, so it must follow the loop.
    TileCorrectlyDaubed = CardDaubs(this, {_tiles.begin(), _tiles.end()});
  }

  // Expects 0 to 24 and does no check; GetTileDataAtIndex is the one that answers null outside
  // that range.
  Ref<FakeTile> Tile(int index) const { return _tiles[index]; }
  bool locked = false;
  bool bingoed = false;
  // Only reported to the views and used to disable interaction; setting it daubs nothing.
  bool autoDaub = false;
  int64_t lockRemaining = 0;

  int CardIndex() const override { return _index; }
  std::vector<int> Numbers() const override {
    std::vector<int> numbers;
    for (const auto& tile : _tiles) numbers.push_back(tile->Number());
    return numbers;
  }
  int TileCount() const override { return 25; }
  Ref<Bingo::GameType> GameType() const override { return nullptr; }
  std::string VoicePrefix() const override { return {}; }
  Ref<IBallCallerViewDataSource> BallCaller() const override { return _caller; }
  bool IsAutoDaubOn() const override { return autoDaub; }
  bool IsInteractionDisabled() const override { return autoDaub || IsLockedByBingo(); }

  bool IsNumberCalled(int number) const override { return _caller->IsCalled(number); }
  bool IsTileDaubed(int number) const override { return Find(number) && Find(number)->IsDaubed(); }
  bool IsTileCorrectlyDaubed(int number) const override {
    return Find(number) && Find(number)->IsCorrectlyDaubed();
  }
  // True means the tile was daubed, not that the daub was right: a number not yet called is daubed
  // as incorrect and still returns true.
  bool DaubTile(int number) override {
    const auto tile = Find(number);
    if (!tile || tile->IsDaubed()) return false;
    tile->Daub(IsNumberCalled(number));
    return true;
  }
  // Only a wrong daub can be taken back; a correct one stays.
  bool UndaubTile(int number) override {
    const auto tile = Find(number);
    if (!tile || tile->IsCorrectlyDaubed() || !tile->IsDaubed()) return false;
    tile->Undaub();
    return true;
  }

  bool TileHasSpecialTile(int) const override { return false; }
  bool TileHasSpecialTile(int, int) const override { return false; }
  bool TileHasSpecialTileType(int, int) const override { return false; }
  bool TileHasSpecialTileType(int, int, int) const override { return false; }
  bool AddSpecialTile(int, int, const Ref<ISpecialBingoTile>&) override { return false; }

  bool CanBingo() const override { return !locked && !bingoed && HasRow(); }
  int claims = 0;
  // Counts every attempt in `claims`, even one ignored because the card is locked or has bingoed.
  // A whole row closes the claim with CardBingoed; without one the card locks. `patterns` is left
  // alone, so a test of several patterns sets it itself.
  void Bingo() override {
    ++claims;
    if (locked || bingoed) return;
    if (HasRow()) {
      bingoed = true;
      CardBingoed(_index);
      return;
    }
    locked = true;
    lockRemaining = 5;
    CardLocked();
  }
  // The way out of a lock that also tells listeners; writing `locked` directly raises no event.
  void Unlock() {
    locked = false;
    CardUnlocked();
  }
  bool IsBingoed() const override { return bingoed || patterns > 0; }
  bool IsLocked() const override { return locked; }
  int64_t InvalidBingoDelay() const override { return 5; }
  // -1 when not locked, whatever `lockRemaining` still holds.
  int64_t InvalidBingoDelayRemaining() const override { return locked ? lockRemaining : -1; }
  bool ShowLocalBingoButton() const override { return showLocalButton; }
  Ref<IBingoButtonDataSource> progressSource;
  Ref<IBingoButtonDataSource> BingoButtonDataSource() override { return progressSource; }
  bool showLocalButton = true;

  // A card of several patterns counts them in `patterns`, and is closed at `maxPatterns`.
  int maxPatterns = 1;
  int patterns = 0;
  Ref<IBingoedWinPatternDataSource> patternSource;
  std::vector<int> overlaysShown;

  bool CanBingoMultipleTimes() const override { return maxPatterns > 1; }
  // With `maxPatterns` at 3, a card with 2 patterns is still open and one with 3 is closed. With
  // 1, `bingoed` alone decides.
  bool IsLockedByBingo() const override {
    return maxPatterns > 1 ? patterns >= maxPatterns : bingoed;
  }
  int BingoedWinPatternCount() const override { return maxPatterns > 1 ? patterns : bingoed; }
  int MaxWinPatternCount() const override { return maxPatterns; }
  Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const override {
    return patternSource;
  }
  // The remainder is the tile's row: with row 2 winning, tiles 2, 7, 12, 17 and 22 are shown.
  bool ShowTileAsPartOfBingoedWinPattern(int tileIndex, int) const override {
    return bingoed && tileIndex % 5 == _winningRow;
  }
  bool NeedsToShowNewWinPatternOverlay() const override { return false; }
  void HandleBingoedWinPatternOverlayShown(int count) override { overlaysShown.push_back(count); }

  std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int) const override { return {}; }
  // x is the column and y the row, so tile 13 is {2, 3}, and GetTileWithCoordinates turns it back
  // with 2 * 5 + 3.
  Core::IntVector2 GetTileCoordinates(int tileIndex) const override {
    return {tileIndex / 5, tileIndex % 5};
  }
  Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2 coords) const override {
    return GetTileDataAtIndex(coords.x * 5 + coords.y);
  }
  Ref<IBingoTileData> GetTileDataAtIndex(int index) const override {
    return index >= 0 && index < 25 ? _tiles[index] : nullptr;
  }

 private:
  Ref<FakeTile> Find(int number) const {
    for (const auto& tile : _tiles) {
      if (tile->Number() == number) return tile;
    }
    return nullptr;
  }
  bool HasRow() const {
    for (int row = 0; row < 5; ++row) {
      bool whole = true;
      for (int column = 0; column < 5; ++column)
        whole &= _tiles[column * 5 + row]->IsCorrectlyDaubed();
      if (whole) {
        // HasRow is const because CanBingo is, yet it has to remember the row for
        // ShowTileAsPartOfBingoedWinPattern. The lowest whole row wins if there are several.
        const_cast<FakeCard*>(this)->_winningRow = row;
        return true;
      }
    }
    return false;
  }

  int _index;
  Ref<FakeBallCaller> _caller;
  std::vector<Ref<FakeTile>> _tiles;
  int _winningRow = -1;
};

/// Pages of a fixed size, turned by hand.
class FakePaging final : public ICardCollectionPagingModel {
 public:
  FakePaging(int cardsPerPage, int cardCount)
      : _cardsPerPage(cardsPerPage), _cardCount(cardCount) {}

  int CardsPerPage() const override { return _cardsPerPage; }
  bool HasMultiplePages() const override { return _cardCount > _cardsPerPage; }
  // Raises both events even for the page already active, the page id first. The last page may be
  // short: with 4 per page and 6 cards, page 1 lists 4 and 5.
  void SetActivePage(int page) override {
    _page = page;
    ActivePageIdChanged();
    std::vector<int> indices;
    for (int i = page * _cardsPerPage; i < std::min((page + 1) * _cardsPerPage, _cardCount); ++i) {
      indices.push_back(i);
    }
    CardsInActivePageChanged(indices);
  }
  void SwitchToNextPage() override {
    // Wraps to page 0 after the last. From the initial -1 it also lands on page 0, provided there
    // is a card.
    SetActivePage((_page + 1) * _cardsPerPage < _cardCount ? _page + 1 : 0);
  }
  void SwitchToPreviousPage() override {}
  bool IsCardIndexInActivePage(int index) const override { return index / _cardsPerPage == _page; }
  int GetPageIdForCardIndex(int index) const override { return index / _cardsPerPage; }

 private:
  int _cardsPerPage;
  int _cardCount;
  // -1 until a page is set, so that no card counts as being in the active page before then.
  int _page = -1;
};

class FakeCards final : public ICardCollectionData {
 public:
  FakeCards(int count, const Ref<FakeBallCaller>& caller) {
    for (int i = 0; i < count; ++i) cards.push_back(New<FakeCard>(i, caller));
  }

  int CardCount() const override { return static_cast<int>(cards.size()); }
  std::vector<int> GetCardIndices() const override {
    std::vector<int> indices;
    for (int i = 0; i < CardCount(); ++i) indices.push_back(i);
    return indices;
  }
  // Every card counts as visible here, independently of any FakePaging.
  bool IsCardIndexInActivePage(int) const override { return true; }
  Ref<IBingoCardController> GetCardForIndex(int index) const override {
    return index >= 0 && index < CardCount() ? cards[index] : nullptr;
  }

  std::vector<Ref<FakeCard>> cards;
  Ref<ICardCollectionViewController> view;  // as a round's collection holds its card area
};

}  // namespace Tarnix::Game::Bingo::Testing
