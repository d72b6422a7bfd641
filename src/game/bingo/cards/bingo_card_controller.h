#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "core/rules/criteria.h"
#include "game/bingo/cards/special_tile.h"
#include "game/bingo/cards/tile_daubs.h"

namespace Tarnix::Game::Bingo {

class AutoDaubControllerFactory;
class BingoCardModel;
class CardAutoDaubController;
class GameType;
class IBallCallerViewDataSource;
class IBingoCardController;
class IBingoCardProgressModel;
class IWinPatternModel;

using BingoCardControllerTileEvent =
    Multicast<void(const Ref<IBingoCardController>&, const Ref<IBingoTileData>&)>;

/// What a card asks of its round.
class IBingoCardControllerDataSource : public virtual Object {
 public:
  virtual bool InvalidDaubEnabled() const = 0;
  virtual bool HasMultipleCards() const = 0;
  virtual bool HasBallBeenCalledOrRevealed(int number) const = 0;
  virtual Ref<IBallCallerViewDataSource> BallCaller() const = 0;
  virtual bool IsGameActive() const = 0;
  virtual std::string VoicePrefix() const = 0;
};

/// A room's rule for several bingos on one card, and what is shown for each count.
class IBingoedWinPatternDataSource : public virtual Object {
 public:
  /// So many patterns close the card.
  virtual int BingoLockThreshold() const = 0;
  virtual std::string GetOverlayPrefabName(int winPatternCount) const = 0;
  virtual std::string GetOverlayMainText(int winPatternCount) const = 0;
  virtual std::string GetBingoButtonHeaderText(int winPatternCount) const = 0;
  virtual std::string GetLockedByBingoButtonText(int winPatternCount) const = 0;
  virtual std::string GetTabAnimationPrefabName(int winPatternCount) const = 0;
};

/// The progress that a bingo button shows. The maximum is 0 for a card that wins by patterns.
class IBingoButtonDataSource : public virtual Object {
 public:
  virtual std::string ProgressBarHeader() const = 0;
  virtual int CurrentProgress() const = 0;
  virtual int MaxProgress() const = 0;
};

class NullBingoButtonDataSource final : public IBingoButtonDataSource {
 public:
  static Ref<IBingoButtonDataSource> Instance();

  std::string ProgressBarHeader() const override { return {}; }
  int CurrentProgress() const override { return 0; }
  int MaxProgress() const override { return 0; }
};

/// One card of a round, as the player, the views and the power-ups use it.
class IBingoCardController : public ITileCoordinateModel {
 public:
  /// With the card's index.
  Multicast<void(int)> CardBingoed;
  /// The lockout after a false claim.
  Multicast<void()> CardLocked;
  Multicast<void()> CardUnlocked;
  Multicast<void()> AutoDaubStarted;
  Multicast<void()> GameStarted;
  /// Its tiles' own.
  CardDaubs TileCorrectlyDaubed;
  BingoCardControllerTileEvent InvalidDaubPrevented;

  virtual int CardIndex() const = 0;
  virtual std::vector<int> Numbers() const = 0;
  virtual int TileCount() const = 0;
  virtual Ref<GameType> GetGameType() const = 0;
  virtual std::string VoicePrefix() const = 0;
  virtual Ref<IBallCallerViewDataSource> BallCaller() const = 0;
  virtual bool IsAutoDaubOn() const = 0;
  /// The card plays itself, or has won all it can, or the round isn't running.
  virtual bool IsInteractionDisabled() const = 0;

  // Daubs
  /// Or revealed.
  virtual bool IsNumberCalled(int number) const = 0;
  virtual bool IsTileDaubed(int number) const = 0;
  virtual bool IsTileCorrectlyDaubed(int number) const = 0;
  virtual bool DaubTile(int number) = 0;
  /// Only a wrong daub comes off.
  virtual bool UndaubTile(int number) = 0;

  // Special tiles
  virtual bool TileHasSpecialTile(int number) const = 0;
  virtual bool TileHasSpecialTile(int number, int layer) const = 0;
  virtual bool TileHasSpecialTileType(int number, int specialTileType) const = 0;
  virtual bool TileHasSpecialTileType(int number, int layer, int specialTileType) const = 0;
  virtual bool AddSpecialTile(int number, int layer, const Ref<ISpecialBingoTile>& specialTile) = 0;

  // Claims
  virtual bool CanBingo() const = 0;
  /// A false claim locks the card for `InvalidBingoDelay` seconds.
  virtual void Bingo() = 0;
  virtual bool IsBingoed() const = 0;
  virtual bool IsLocked() const = 0;
  virtual int64_t InvalidBingoDelay() const = 0;
  /// Negative once it has passed.
  virtual int64_t InvalidBingoDelayRemaining() const = 0;
  virtual bool ShowLocalBingoButton() const = 0;
  virtual Ref<IBingoButtonDataSource> BingoButtonDataSource() = 0;

  // Several bingos on one card
  virtual bool CanBingoMultipleTimes() const = 0;
  virtual bool IsLockedByBingo() const = 0;
  virtual int BingoedWinPatternCount() const = 0;
  virtual int MaxWinPatternCount() const = 0;
  /// Empty in a room where a card wins once.
  virtual Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const = 0;
  virtual bool ShowTileAsPartOfBingoedWinPattern(int tileIndex, int tileNumber) const = 0;
  virtual bool NeedsToShowNewWinPatternOverlay() const = 0;
  virtual void HandleBingoedWinPatternOverlayShown(int winPatternCount) = 0;
};

/// The rules of one card: which daubs count, which claims win, and what a false one costs.
class BingoCardController final : public IBingoCardController,
                                  public IBingoButtonDataSource,
                                  public Core::IDisposable {
 public:
  BingoCardController(int cardIndex, std::span<const int> numbers,
                      const DealtSpecialTiles& specialTiles, std::span<const int> winPatternIds,
                      Ref<GameType> gameType, const Ref<IBingoCardControllerDataSource>& dataSource,
                      Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource);

  // For the collection that owns the card.
  void StartAutoDaub(const AutoDaubControllerFactory& autoDaubControllerFactory);
  void StartGame() { GameStarted(); }
  const OrderedSet<int>& GetWinningPatterns() const { return _bingoedWinPatterns; }
  int NumberOfCorrectlyDaubedTiles() const;
  Rewards::RewardList GetCardRewards() const;
  /// The card can still be read afterwards, by views that are on their way out.
  void Dispose() override;

  int CardIndex() const override { return _index; }
  std::vector<int> Numbers() const override;
  int TileCount() const override;
  Ref<GameType> GetGameType() const override { return _gameType; }
  std::string VoicePrefix() const override;
  Ref<IBallCallerViewDataSource> BallCaller() const override;
  bool IsAutoDaubOn() const override { return static_cast<bool>(_autoDaubController); }
  bool IsInteractionDisabled() const override;

  bool IsNumberCalled(int number) const override;
  bool IsTileDaubed(int number) const override;
  bool IsTileCorrectlyDaubed(int number) const override;
  bool DaubTile(int number) override;
  bool UndaubTile(int number) override;

  bool TileHasSpecialTile(int number) const override;
  bool TileHasSpecialTile(int number, int layer) const override;
  bool TileHasSpecialTileType(int number, int specialTileType) const override;
  bool TileHasSpecialTileType(int number, int layer, int specialTileType) const override;
  bool AddSpecialTile(int number, int layer, const Ref<ISpecialBingoTile>& specialTile) override;

  bool CanBingo() const override;
  void Bingo() override;
  bool IsBingoed() const override;
  bool IsLocked() const override { return _locked; }
  int64_t InvalidBingoDelay() const override;
  int64_t InvalidBingoDelayRemaining() const override;
  bool ShowLocalBingoButton() const override;
  Ref<IBingoButtonDataSource> BingoButtonDataSource() override { return this; }

  bool CanBingoMultipleTimes() const override;
  bool IsLockedByBingo() const override;
  int BingoedWinPatternCount() const override;
  int MaxWinPatternCount() const override;
  Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const override {
    return _bingoedWinPatternDataSource;
  }
  bool ShowTileAsPartOfBingoedWinPattern(int tileIndex, int tileNumber) const override;
  bool NeedsToShowNewWinPatternOverlay() const override {
    return _lastBingoedWinPatternOverlaySeen < BingoedWinPatternCount();
  }
  void HandleBingoedWinPatternOverlayShown(int winPatternCount) override {
    _lastBingoedWinPatternOverlaySeen = winPatternCount;
  }

  std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int tileIndex) const override;
  Core::IntVector2 GetTileCoordinates(int tileIndex) const override;
  Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2 coords) const override;
  Ref<IBingoTileData> GetTileDataAtIndex(int index) const override;

  std::string ProgressBarHeader() const override;
  int CurrentProgress() const override;
  int MaxProgress() const override;

 private:
  bool IsGameActive() const;
  void LockOut();
  void StopLockoutTimer();
  void UnlockTimedOutBingo(bool stopped);
  void HandleModelBingoCalled();

  int _index;
  Ref<GameType> _gameType;
  Weak<IBingoCardControllerDataSource> _dataSource;
  Ref<IBingoedWinPatternDataSource> _bingoedWinPatternDataSource;
  Ref<BingoCardModel> _cardModel;
  Ref<IBingoCardProgressModel> _cardProgressModel;
  Ref<IWinPatternModel> _winPatternModel;
  Ref<CardAutoDaubController> _autoDaubController;

  bool _locked = false;
  int64_t _invalidDelayStart = 0;
  Ref<Core::ICoroutineHelper> _lockoutCoroutineHelper;

  // As of the latest bingo.
  OrderedSet<int> _bingoedWinPatterns;
  int _cachedInstantBingoCount = 0;
  int _lastBingoedWinPatternOverlaySeen = 0;
  Subscriptions _modelEvents;
};

/// Stands for no card: it has no tiles and takes no taps.
class NullBingoCardController {
 public:
  static Ref<IBingoCardController> Instance();
};

class IsCardBingoedCriterion final : public Core::ICriterion<IBingoCardController> {
 public:
  bool IsCriterionMet(const IBingoCardController& cardController) const override {
    return cardController.IsBingoed();
  }
};

}  // namespace Tarnix::Game::Bingo
