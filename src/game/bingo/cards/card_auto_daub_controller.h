#pragma once

#include <vector>

#include "base/subscription.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/cards/bingo_tile.h"
#include "game/bingo/cards/tile_daubs.h"

namespace Tarnix::Game::Bingo {

class IAutoDaubWinPatternContext;

/// A card as auto-daub plays it: directly, past the checks that a player's taps go through.
class IAutoDaubCardContext : public virtual Object {
 public:
  /// The card's tiles' own.
  TileDaubs TileCorrectlyDaubed;

  virtual bool IsTileDaubed(int number) const = 0;
  virtual bool DaubTile(int number, bool correctlyDaubed) = 0;
  virtual bool HasTileWithNumber(int number) const = 0;
  virtual std::vector<int> GetCorrectlyDaubedTileIndices() const = 0;
  /// Checks nothing.
  virtual bool Bingo() = 0;
  virtual bool HasBingoed() const = 0;
  virtual int InstantBingoCount() const = 0;
};

/// Plays one card: daubs each called or revealed number at once, and claims each new win.
class CardAutoDaubController final : public Core::IDisposable {
 public:
  /// The threshold is the number of wins that closes the card; below 1, the first does.
  CardAutoDaubController(Ref<IBallCaller> ballCaller, Ref<IAutoDaubCardContext> cardContext,
                         Ref<IAutoDaubWinPatternContext> winPatternContext,
                         int winPatternBingoLockThreshold);

  bool IsLockedByBingo() const;
  void Dispose() override;

 private:
  /// Calls and reveals alike: revealed numbers are daubed before they are called.
  void HandleBallsCalled(BallList& balls, int) { CheckBallsToDaub(balls); }
  void HandleBallsRevealed(BallList& balls, int) { CheckBallsToDaub(balls); }
  /// In the order that the list has when it gets here.
  void CheckBallsToDaub(const BallList& balls);
  void HandleTileCorrectlyDaubed(const Ref<IBingoTileData>& tile);

  Ref<IAutoDaubWinPatternContext> _winPatternContext;
  int _winPatternBingoLockThreshold;
  Ref<IBallCaller> _ballCaller;
  Ref<IAutoDaubCardContext> _cardContext;
  int _cachedWinPatternCount = 0;
  Subscriptions _subscriptions;
};

class AutoDaubControllerFactory final : public Core::IDisposable {
 public:
  explicit AutoDaubControllerFactory(Ref<IBallCaller> ballCaller)
      : _ballCaller(std::move(ballCaller)) {}

  /// Controllers already made keep their caller.
  void Dispose() override { _ballCaller = nullptr; }

  Ref<CardAutoDaubController> MakeCardAutoDaubController(
      Ref<IAutoDaubCardContext> cardContext, Ref<IAutoDaubWinPatternContext> winPatternContext,
      int autoDaubWinPatternBingoLockThreshold) const;

 private:
  Ref<IBallCaller> _ballCaller;
};

}  // namespace Tarnix::Game::Bingo
