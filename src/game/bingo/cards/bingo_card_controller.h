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
  // The card's events sit in the interface itself: an event is its own subscribe and unsubscribe
  // pair, so whoever holds any card, the null one too, subscribes to these seven through it. One
  // with no handler raises to nobody, so none starts with a handler that does nothing.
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

  virtual std::vector<int> Numbers() const = 0;
  virtual int CardIndex() const = 0;
  /// The card plays itself, or has won all it can, or the round isn't running.
  virtual bool IsInteractionDisabled() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsBingoed() const = 0;
  virtual bool IsLockedByBingo() const = 0;
  virtual bool CanBingoMultipleTimes() const = 0;
  virtual int BingoedWinPatternCount() const = 0;
  virtual int MaxWinPatternCount() const = 0;
  virtual int64_t InvalidBingoDelay() const = 0;
  /// Negative once it has passed.
  virtual int64_t InvalidBingoDelayRemaining() const = 0;
  virtual std::string VoicePrefix() const = 0;
  virtual int TileCount() const = 0;
  virtual bool IsAutoDaubOn() const = 0;
  virtual Ref<IBingoButtonDataSource> BingoButtonDataSource() = 0;
  /// Empty in a room where a card wins once.
  virtual Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const = 0;
  virtual Ref<Bingo::GameType> GameType() const = 0;
  /// Or revealed.
  virtual bool IsNumberCalled(int number) const = 0;
  virtual bool IsTileDaubed(int number) const = 0;
  virtual bool IsTileCorrectlyDaubed(int number) const = 0;
  virtual bool TileHasSpecialTile(int number) const = 0;
  virtual bool TileHasSpecialTile(int number, int layer) const = 0;
  virtual bool TileHasSpecialTileType(int number, int specialTileType) const = 0;
  virtual bool TileHasSpecialTileType(int number, int layer, int specialTileType) const = 0;
  virtual bool ShowTileAsPartOfBingoedWinPattern(int tileIndex, int tileNumber) const = 0;
  virtual bool DaubTile(int number) = 0;
  /// Only a wrong daub comes off.
  virtual bool UndaubTile(int number) = 0;
  virtual bool AddSpecialTile(int number, int layer, const Ref<ISpecialBingoTile>& specialTile) = 0;
  virtual bool ShowLocalBingoButton() const = 0;
  virtual bool CanBingo() const = 0;
  /// A false claim locks the card for `InvalidBingoDelay` seconds.
  virtual void Bingo() = 0;
  virtual bool NeedsToShowNewWinPatternOverlay() const = 0;
  virtual void HandleBingoedWinPatternOverlayShown(int winPatternCount) = 0;
  virtual Ref<IBallCallerViewDataSource> BallCaller() const = 0;
};

/// Stands for no card: it has no tiles, takes no taps and raises nothing. One shared instance,
/// made on first use.
class NullBingoCardController final : public IBingoCardController {
 public:
  static Ref<IBingoCardController> Instance();

  /// Its events keep no handler: the one shared instance holds no subscriber. Its tiles' daubs
  /// are those of no tile.
  NullBingoCardController() {
    CardBingoed.KeepNoHandlers();
    CardLocked.KeepNoHandlers();
    CardUnlocked.KeepNoHandlers();
    AutoDaubStarted.KeepNoHandlers();
    GameStarted.KeepNoHandlers();
    InvalidDaubPrevented.KeepNoHandlers();
  }

  std::vector<int> Numbers() const override { return {}; }
  int CardIndex() const override { return 0; }
  bool IsInteractionDisabled() const override { return true; }
  bool IsLocked() const override { return false; }
  bool IsBingoed() const override { return false; }
  bool IsLockedByBingo() const override { return false; }
  bool CanBingoMultipleTimes() const override { return false; }
  int BingoedWinPatternCount() const override { return 0; }
  int MaxWinPatternCount() const override { return 0; }
  int64_t InvalidBingoDelay() const override { return 0; }
  int64_t InvalidBingoDelayRemaining() const override { return 0; }
  std::string VoicePrefix() const override { return {}; }
  int TileCount() const override { return 0; }
  bool IsAutoDaubOn() const override { return false; }
  Ref<IBingoButtonDataSource> BingoButtonDataSource() override {
    return NullBingoButtonDataSource::Instance();
  }
  Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const override { return nullptr; }
  Ref<Bingo::GameType> GameType() const override { return nullptr; }
  bool IsNumberCalled(int) const override { return false; }
  bool IsTileDaubed(int) const override { return false; }
  bool IsTileCorrectlyDaubed(int) const override { return false; }
  bool TileHasSpecialTile(int) const override { return false; }
  bool TileHasSpecialTile(int, int) const override { return false; }
  bool TileHasSpecialTileType(int, int) const override { return false; }
  bool TileHasSpecialTileType(int, int, int) const override { return false; }
  bool ShowTileAsPartOfBingoedWinPattern(int, int) const override { return false; }
  bool DaubTile(int) override { return false; }
  bool UndaubTile(int) override { return false; }
  bool AddSpecialTile(int, int, const Ref<ISpecialBingoTile>&) override { return false; }
  bool ShowLocalBingoButton() const override { return false; }
  bool CanBingo() const override { return false; }
  void Bingo() override {}
  bool NeedsToShowNewWinPatternOverlay() const override { return false; }
  void HandleBingoedWinPatternOverlayShown(int) override {}
  Ref<IBallCallerViewDataSource> BallCaller() const override;

  std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int) const override { return {}; }
  Core::IntVector2 GetTileCoordinates(int) const override { return {0, 0}; }
  Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2) const override;
  Ref<IBingoTileData> GetTileDataAtIndex(int) const override;
};

/// The rules of one card: which daubs count, which claims win, and what a false one costs.
class BingoCardController final : public IBingoCardController,
                                  public IBingoButtonDataSource,
                                  public Core::IDisposable {
 public:
  BingoCardController(int cardIndex, std::span<const int> numbers,
                      const DealtSpecialTiles& specialTiles, std::span<const int> winPatternIds,
                      Ref<Bingo::GameType> gameType,
                      const Ref<IBingoCardControllerDataSource>& dataSource,
                      Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource);

  // For the collection that owns the card.
  void StartAutoDaub(const AutoDaubControllerFactory& autoDaubControllerFactory);
  void StartGame() { GameStarted(); }
  const OrderedSet<int>& GetWinningPatterns() const { return _bingoedWinPatterns; }
  int NumberOfCorrectlyDaubedTiles() const;
  Rewards::RewardList GetCardRewards() const;

  std::vector<int> Numbers() const override;
  int CardIndex() const override { return _index; }
  bool IsInteractionDisabled() const override;
  bool IsLocked() const override { return _locked; }
  bool IsBingoed() const override;
  bool IsLockedByBingo() const override;
  bool CanBingoMultipleTimes() const override;
  int BingoedWinPatternCount() const override;
  int MaxWinPatternCount() const override;
  int64_t InvalidBingoDelay() const override;
  int64_t InvalidBingoDelayRemaining() const override;
  std::string VoicePrefix() const override;
  int TileCount() const override;
  bool IsAutoDaubOn() const override { return static_cast<bool>(_autoDaubController); }
  Ref<IBingoButtonDataSource> BingoButtonDataSource() override { return this; }
  Ref<IBingoedWinPatternDataSource> BingoedWinPatternDataSource() const override {
    return _bingoedWinPatternDataSource;
  }
  Ref<Bingo::GameType> GameType() const override { return _gameType; }
  bool IsNumberCalled(int number) const override;
  bool IsTileDaubed(int number) const override;
  bool IsTileCorrectlyDaubed(int number) const override;
  bool TileHasSpecialTile(int number) const override;
  bool TileHasSpecialTile(int number, int layer) const override;
  bool TileHasSpecialTileType(int number, int specialTileType) const override;
  bool TileHasSpecialTileType(int number, int layer, int specialTileType) const override;
  bool ShowTileAsPartOfBingoedWinPattern(int tileIndex, int tileNumber) const override;
  bool DaubTile(int number) override;
  bool UndaubTile(int number) override;
  bool AddSpecialTile(int number, int layer, const Ref<ISpecialBingoTile>& specialTile) override;
  bool ShowLocalBingoButton() const override;
  bool CanBingo() const override;
  void Bingo() override;
  bool NeedsToShowNewWinPatternOverlay() const override {
    return _lastBingoedWinPatternOverlaySeen < BingoedWinPatternCount();
  }
  void HandleBingoedWinPatternOverlayShown(int winPatternCount) override {
    _lastBingoedWinPatternOverlaySeen = winPatternCount;
  }
  Ref<IBallCallerViewDataSource> BallCaller() const override;

  std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int tileIndex) const override;
  Core::IntVector2 GetTileCoordinates(int tileIndex) const override;
  Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2 coords) const override;
  Ref<IBingoTileData> GetTileDataAtIndex(int index) const override;

  std::string ProgressBarHeader() const override;
  int CurrentProgress() const override;
  int MaxProgress() const override;

  /// The card can still be read afterwards, by views that are on their way out.
  void Dispose() override;

 private:
  bool IsGameActive() const;
  void LockOut();
  void StopLockoutTimer();
  void UnlockTimedOutBingo(bool stopped);
  void HandleModelBingoCalled();

  // The round's game type. The interface's accessor `GameType` takes that name, and C++ lets no
  // field share its class's member function's name, so the field is `_gameType`.
  Ref<Bingo::GameType> _gameType;
  int _index;
  Weak<IBingoCardControllerDataSource> _dataSource;
  // Made in the constructor's body, after the card's model: each is handed the card itself, which
  // answers for its tiles through that model.
  Ref<IBingoCardProgressModel> _cardProgressModel;
  Ref<IWinPatternModel> _winPatternModel;
  Ref<IBingoedWinPatternDataSource> _bingoedWinPatternDataSource;
  Ref<BingoCardModel> _cardModel;
  Ref<CardAutoDaubController> _autoDaubController;

  bool _locked = false;
  int64_t _invalidDelayStart = 0;
  Ref<Core::ICoroutineHelper> _lockoutCoroutineHelper;

  int _lastBingoedWinPatternOverlaySeen = 0;
  // As of the latest bingo.
  int _cachedInstantBingoCount = 0;
  OrderedSet<int> _bingoedWinPatterns;
  Subscriptions _modelEvents;
};

class IsCardBingoedCriterion final : public Core::ICriterion<IBingoCardController> {
 public:
  bool IsCriterionMet(const IBingoCardController& cardController) const override {
    return cardController.IsBingoed();
  }
};

}  // namespace Tarnix::Game::Bingo
