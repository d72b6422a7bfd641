/*
 * Runs one bingo card for its round: tiles and daubs sit in the card model, the pattern and
 * progress models judge the correctly daubed tiles, and a weakly held data source answers for the
 * round, such as which balls are out and whether play is on. A daub or a claim passes the lock
 * checks here before it reaches the card model. A winning claim comes back through the model's own
 * event, whose handler refreshes the cached patterns before `CardBingoed` is raised; a losing one
 * locks the card for a time.
 */
#include "game/bingo/cards/bingo_card_controller.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/bingo_card_model.h"
#include "game/bingo/cards/card_auto_daub_controller.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern_model.h"
#include "game_data/null_instance.h"
#include "game_data/user/app_user_info.h"

namespace Tarnix::Game::Bingo {
Ref<IBingoButtonDataSource> NullBingoButtonDataSource::Instance() {
  return BingoNullInstanceHelper<NullBingoButtonDataSource>::Instance();
}

Ref<IBingoCardController> NullBingoCardController::Instance() {
  return BingoNullInstanceHelper<NullBingoCardController>::Instance();
}

Ref<IBallCallerViewDataSource> NullBingoCardController::BallCaller() const {
  return NullBallTrain::Instance();
}

Ref<IBingoTileData> NullBingoCardController::GetTileWithCoordinates(Core::IntVector2) const {
  return NullBingoTile::Instance();
}

Ref<IBingoTileData> NullBingoCardController::GetTileDataAtIndex(int) const {
  return NullBingoTile::Instance();
}

// `gameType` is moved from in the initialiser list, so the body reads `_gameType` alone. It must
// not be null, as both model factories get it dereferenced.
BingoCardController::BingoCardController(
    int cardIndex, std::span<const int> numbers, const DealtSpecialTiles& specialTiles,
    std::span<const int> winPatternIds, Ref<Bingo::GameType> gameType,
    const Ref<IBingoCardControllerDataSource>& dataSource,
    Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource)
    : _gameType(std::move(gameType)),
      _index(cardIndex),
      _dataSource(dataSource),
      _bingoedWinPatternDataSource(std::move(bingoedWinPatternDataSource)) {
  _cardModel = New<BingoCardModel>(numbers, cardIndex, _gameType->CardWidth(),
                                   _gameType->CardHeight(), specialTiles);
  // The factory is handed this card half built: `_winPatternModel` does not exist yet, so the
  // progress model must not ask for winning patterns while it is being made.
  _cardProgressModel = BingoCardProgressModelFactory::MakeBingoCardProgressModel(
      winPatternIds, specialTiles, *_gameType, this);
  _winPatternModel =
      WinPatternModelFactory::MakeWinPatternModel(winPatternIds, specialTiles, *_gameType, this);
  std::vector<Ref<IBingoTileData>> tiles;
  for (int i = 0; i < _cardModel->TileCount(); ++i) tiles.push_back(_cardModel->GetTileAtIndex(i));
  TileCorrectlyDaubed = CardDaubs(this, tiles);
  _modelEvents += _cardModel->CardBingoed.Subscribe(
      BindWeak(this, &BingoCardController::HandleModelBingoCalled));
}

void BingoCardController::StartAutoDaub(
    const AutoDaubControllerFactory& autoDaubControllerFactory) {
  // Stored before `AutoDaubStarted` is raised, because from here on this controller decides when a
  // card of several bingos is locked.
  _autoDaubController = autoDaubControllerFactory.MakeCardAutoDaubController(
      _cardModel, _winPatternModel, MaxWinPatternCount());
  AutoDaubStarted();
}

int BingoCardController::NumberOfCorrectlyDaubedTiles() const {
  return _cardModel->NumberOfCorrectlyDaubedTiles();
}

// Joins the rewards in tile order, daubed or not; equal ones are not merged.
Rewards::RewardList BingoCardController::GetCardRewards() const {
  Rewards::RewardList rewards;
  for (int i = 0; i < _cardModel->TileCount(); ++i) {
    for (const auto& reward : _cardModel->GetTileAtIndex(i)->Rewards()) rewards.push_back(reward);
  }
  return rewards;
}

std::vector<int> BingoCardController::Numbers() const {
  return _cardModel->Numbers();
}
int BingoCardController::TileCount() const {
  return _cardModel->TileCount();
}

std::string BingoCardController::VoicePrefix() const {
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  return dataSource ? dataSource->VoicePrefix() : std::string();
}

Ref<IBallCallerViewDataSource> BingoCardController::BallCaller() const {
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  return dataSource ? dataSource->BallCaller() : NullBallTrain::Instance();
}

// With the data source gone the game counts as inactive, which also stops daubing, undaubing and
// the adding of special tiles.
bool BingoCardController::IsGameActive() const {
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  return dataSource && dataSource->IsGameActive();
}

// Leaves out the lockout after a losing claim: `DaubTile` and `UndaubTile` test `_locked` beside
// it.
bool BingoCardController::IsInteractionDisabled() const {
  return IsAutoDaubOn() || IsLockedByBingo() || !IsGameActive();
}

bool BingoCardController::IsNumberCalled(int number) const {
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  return dataSource && dataSource->HasBallBeenCalledOrRevealed(number);
}

bool BingoCardController::IsTileDaubed(int number) const {
  return _cardModel->IsTileDaubed(number);
}

bool BingoCardController::IsTileCorrectlyDaubed(int number) const {
  return _cardModel->IsDaubCorrect(number);
}

// A called or revealed number is daubed as correct. Another is daubed as wrong if the round allows
// it; if not, `InvalidDaubPrevented` is raised and the card stays as it was. With 7 not yet out
// and invalid daubs off, `DaubTile(7)` returns false.
bool BingoCardController::DaubTile(int number) {
  if (IsInteractionDisabled() || _locked) return false;
  const bool correct = IsNumberCalled(number);
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  if (correct || (dataSource && dataSource->InvalidDaubEnabled())) {
    return _cardModel->DaubTile(number, correct);
  }
  InvalidDaubPrevented(this, _cardModel->GetTileDataWithNumber(number));
  return false;
}

bool BingoCardController::UndaubTile(int number) {
  if (IsInteractionDisabled() || _locked) return false;
  return _cardModel->UndaubTile(number);
}

bool BingoCardController::TileHasSpecialTile(int number) const {
  return _cardModel->TileHasSpecialTile(number);
}

bool BingoCardController::TileHasSpecialTile(int number, int layer) const {
  return _cardModel->TileHasSpecialTile(number, layer);
}

bool BingoCardController::TileHasSpecialTileType(int number, int specialTileType) const {
  return _cardModel->HasSpecialTileType(number, specialTileType);
}

bool BingoCardController::TileHasSpecialTileType(int number, int layer, int specialTileType) const {
  return _cardModel->HasSpecialTileType(number, layer, specialTileType);
}

bool BingoCardController::AddSpecialTile(int number, int layer,
                                         const Ref<ISpecialBingoTile>& specialTile) {
  if (!IsGameActive()) return false;
  return _cardModel->AddSpecialTile(number, layer, specialTile);
}

// Wrong daubs are left out of the indices, so a row finished with one does not win. During a
// lockout the answer is false even for a winning card.
bool BingoCardController::CanBingo() const {
  if (_locked || IsLockedByBingo()) return false;
  return _winPatternModel->HasWinningPatternForIndices(_cardModel->GetCorrectlyDaubedTileIndices());
}

void BingoCardController::Bingo() {
  if (CanBingo()) {
    _cardModel->Bingo();
    return;
  }
  LockOut();
}

void BingoCardController::LockOut() {
  // A claim during a lockout starts a fresh one; the earlier timer is stopped so that it cannot
  // cut the new lockout short.
  StopLockoutTimer();
  // Flag and start time are set before `CardLocked` is raised, so a listener asking for the
  // remaining delay gets this lockout's.
  _locked = true;
  _invalidDelayStart = Core::TimeUtils::Now();
  // The views show the lock: one that fails is logged, and the lockout still ends.
  CardLocked.RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a card's lock"); });
  // A negative delay is raised to 0, so the card is still unlocked through the timer.
  const float delay = static_cast<float>(std::max<int64_t>(InvalidBingoDelay(), 0));
  _lockoutCoroutineHelper = Core::CoroutineHelper::DoAfterDelay(
      delay, BindWeak(this, &BingoCardController::UnlockTimedOutBingo));
}

void BingoCardController::StopLockoutTimer() {
  if (!_lockoutCoroutineHelper) return;
  // The member is emptied before `Stop`, so whatever stopping sets off finds no timer here to stop
  // again.
  const Ref<Core::ICoroutineHelper> timer = std::move(_lockoutCoroutineHelper);
  _lockoutCoroutineHelper = nullptr;
  timer->Stop();
}

void BingoCardController::UnlockTimedOutBingo(bool stopped) {
  // A stopped timer must not unlock: either a newer lockout has replaced it or the card is being
  // disposed of.
  if (stopped) return;
  // Cleared before `CardUnlocked` is raised: a listener may claim again at once, and the timer and
  // lock of that new lockout must not be wiped out here.
  _lockoutCoroutineHelper = nullptr;
  _locked = false;
  CardUnlocked();
}

bool BingoCardController::IsBingoed() const {
  return _cardModel->HasBingoed();
}

int64_t BingoCardController::InvalidBingoDelay() const {
  return AppConstants::Instance()->InvalidBingoDelay();
}

// Goes below zero once the delay has passed: with a start of 1000 and a delay of 10, the result is
// 6 at 1004 and -2 at 1012.
int64_t BingoCardController::InvalidBingoDelayRemaining() const {
  // The delay is the server's: a lockout that would end past the end of time ends there.
  return SaturatingSubtract(SaturatingAdd(_invalidDelayStart, InvalidBingoDelay()),
                            Core::TimeUtils::Now());
}

bool BingoCardController::ShowLocalBingoButton() const {
  const Ref<IBingoCardControllerDataSource> dataSource = _dataSource.Lock();
  return dataSource && dataSource->HasMultipleCards() &&
         AppUserInfo::Instance()->CardsShownPerPage() > 1;
}

// Needs a bingo limit of at least 1 and no progress to fill. A limit of 3 with a maximum progress
// of 0 allows several bingos; a limit of 0, or a maximum progress of 5, leaves one.
bool BingoCardController::CanBingoMultipleTimes() const {
  return MaxWinPatternCount() >= 1 && MaxProgress() < 1;
}

// Without auto-daub, a limit of 3 keeps the card open at two patterns and locks it at two patterns
// plus one instant bingo. A card of a single bingo is locked by its first.
bool BingoCardController::IsLockedByBingo() const {
  if (!IsBingoed()) return false;
  if (!CanBingoMultipleTimes()) return true;
  if (_autoDaubController) return _autoDaubController->IsLockedByBingo();
  return BingoedWinPatternCount() >= MaxWinPatternCount();
}

// For several bingos this is the count as of the last accepted claim, so a pattern completed since
// is not in it. For a single bingo it is worked out afresh from the daubs.
int BingoCardController::BingoedWinPatternCount() const {
  if (CanBingoMultipleTimes()) {
    return static_cast<int>(_bingoedWinPatterns.size()) + _cachedInstantBingoCount;
  }
  if (!IsBingoed()) return 0;
  return _winPatternModel->CountWinningPatternsForIndices(
             _cardModel->GetCorrectlyDaubedTileIndices()) +
         _cardModel->InstantBingoCount();
}

// Without a data source the limit is 0, which makes the card one of a single bingo.
int BingoCardController::MaxWinPatternCount() const {
  return _bingoedWinPatternDataSource ? _bingoedWinPatternDataSource->BingoLockThreshold() : 0;
}

bool BingoCardController::ShowTileAsPartOfBingoedWinPattern(int tileIndex, int tileNumber) const {
  if (!IsBingoed() || !CanBingoMultipleTimes() || !_cardModel->IsDaubCorrect(tileNumber)) {
    return false;
  }
  // An instant bingo needs no pattern around it, so its tile is shown before the patterns are
  // asked.
  if (_cardModel->HasSpecialTileType(tileNumber, SpecialTileType::InstantBingo)) return true;
  return _winPatternModel->IsPartOfWinningPattern(tileIndex, _bingoedWinPatterns);
}

std::vector<Ref<IBingoTileData>> BingoCardController::GetAdjacentTiles(int tileIndex) const {
  return _cardModel->GetAdjacentTiles(tileIndex);
}

Core::IntVector2 BingoCardController::GetTileCoordinates(int tileIndex) const {
  return _cardModel->GetTileCoordinates(tileIndex);
}

Ref<IBingoTileData> BingoCardController::GetTileWithCoordinates(Core::IntVector2 coords) const {
  return _cardModel->GetTileWithCoordinates(coords);
}

Ref<IBingoTileData> BingoCardController::GetTileDataAtIndex(int index) const {
  return _cardModel->GetTileDataAtIndex(index);
}

std::string BingoCardController::ProgressBarHeader() const {
  if (!_gameType || !_gameType->DisplayInfo()) return {};
  return Core::AppStrings::Instance()->StringForKey(
      _gameType->DisplayInfo()->GetAppStringKey("progressBarHeader"));
}

// Counts correct daubs alone, so a wrong daub does not move the bar.
int BingoCardController::CurrentProgress() const {
  return _cardProgressModel->GetCurrentProgress(_cardModel->GetCorrectlyDaubedTileIndices());
}

int BingoCardController::MaxProgress() const {
  return _cardProgressModel->GetMaxProgress();
}

void BingoCardController::HandleModelBingoCalled() {
  // Read before the cache below is overwritten; read later, it would equal the new count and
  // further bingos would go unannounced.
  const int previous = BingoedWinPatternCount();
  _cachedInstantBingoCount = _cardModel->InstantBingoCount();
  _bingoedWinPatterns =
      _winPatternModel->GetWinningPatternsForIndices(_cardModel->GetCorrectlyDaubedTileIndices());
  // Going from 2 to 3 raises the event, while a repeated claim that stays at 2 is silent. A card
  // of a single bingo raises it without comparing.
  if (!CanBingoMultipleTimes() || BingoedWinPatternCount() != previous) CardBingoed(_index);
}

void BingoCardController::Dispose() {
  // Stopped first, so no `CardUnlocked` reaches the views from a card that is going away.
  StopLockoutTimer();
  if (_autoDaubController) {
    _autoDaubController->Dispose();
    _autoDaubController = nullptr;
  }
  // The model stays, so that views on their way out can still read the card; it only stops
  // talking to this controller.
  _modelEvents.Clear();
  TileCorrectlyDaubed.End();
  _cardModel->Dispose();
}

}  // namespace Tarnix::Game::Bingo
