/*
 * Turns called and revealed balls into daubs and wins: a ball leads to a daub, the daub comes back
 * through the card's TileCorrectlyDaubed event, and the handler there counts the wins and claims a
 * bingo when the count has grown. The two halves share _cachedWinPatternCount, which the claim
 * raises and the lock check reads before the next daub.
 */
#include "game/bingo/cards/card_auto_daub_controller.h"

#include "game_data/game_types/win_pattern_model.h"

namespace Tarnix::Game::Bingo {

CardAutoDaubController::CardAutoDaubController(Ref<IBallCaller> ballCaller,
                                               Ref<IAutoDaubCardContext> cardContext,
                                               Ref<IAutoDaubWinPatternContext> winPatternContext,
                                               int winPatternBingoLockThreshold)
    : _winPatternContext(std::move(winPatternContext)),
      _winPatternBingoLockThreshold(winPatternBingoLockThreshold),
      _ballCaller(std::move(ballCaller)),
      _cardContext(std::move(cardContext)) {
  if (_ballCaller) {
    _subscriptions += _ballCaller->BallsCalled.Subscribe(
        BindWeak(this, &CardAutoDaubController::HandleBallsCalled));
    _subscriptions += _ballCaller->BallsRevealed.Subscribe(
        BindWeak(this, &CardAutoDaubController::HandleBallsRevealed));
  }
  if (_cardContext) {
    _subscriptions += _cardContext->TileCorrectlyDaubed.Subscribe(
        BindWeak(this, &CardAutoDaubController::HandleTileCorrectlyDaubed));
  }
}

// With a threshold of 2, the first win leaves the count at 1 and the card in play; one daub that
// completes two more takes it to 3, and >= closes the card all the same.
bool CardAutoDaubController::IsLockedByBingo() const {
  if (!_cardContext || !_cardContext->HasBingoed()) return false;
  return _winPatternBingoLockThreshold < 1 ||
         _cachedWinPatternCount >= _winPatternBingoLockThreshold;
}

void CardAutoDaubController::CheckBallsToDaub(const BallList& balls) {
  // A copy: a daub can end in a bingo whose listeners see the same list.
  const BallList order = balls;
  for (const Ref<Ball>& ball : order) {
    // Asked again for each ball, as the daub before it may have closed the card.
    if (IsLockedByBingo() || !_cardContext) return;
    const int number = ball->Number();
    if (_cardContext->HasTileWithNumber(number) && !_cardContext->IsTileDaubed(number)) {
      _cardContext->DaubTile(number, true);
    }
  }
}

void CardAutoDaubController::HandleTileCorrectlyDaubed(const Ref<IBingoTileData>&) {
  if (IsLockedByBingo() || !_cardContext || !_winPatternContext) return;
  const std::vector<int> daubed = _cardContext->GetCorrectlyDaubedTileIndices();
  const int count = _winPatternContext->CountWinningPatternsForIndices(daubed) +
                    _cardContext->InstantBingoCount();
  if (count <= _cachedWinPatternCount) return;
  // Stored before the claim, so that whatever Bingo() sets off sees the new count and can't claim
  // the same wins again.
  _cachedWinPatternCount = count;
  _cardContext->Bingo();
}

void CardAutoDaubController::Dispose() {
  _subscriptions.Clear();
  _ballCaller = nullptr;
  _cardContext = nullptr;
}

Ref<CardAutoDaubController> AutoDaubControllerFactory::MakeCardAutoDaubController(
    Ref<IAutoDaubCardContext> cardContext, Ref<IAutoDaubWinPatternContext> winPatternContext,
    int autoDaubWinPatternBingoLockThreshold) const {
  // After the factory's Dispose the caller is null, so a controller made then hears no balls.
  return New<CardAutoDaubController>(_ballCaller, std::move(cardContext),
                                     std::move(winPatternContext),
                                     autoDaubWinPatternBingoLockThreshold);
}

}  // namespace Tarnix::Game::Bingo
