/*
 * Tallies puzzle games played by a bot and turns the tallies into averages for a trial. A trial
 * runs from `StartTrial`, which mutes the sound and zeroes the counts, through one
 * `CompleteOneGameIteration` per game, to `CompleteTrial`, which brings the sound back. The
 * trainable bot passes the first two on to an inner bot and keeps its own counts per training
 * interval, from which it gives its trainer feedback. The service locator hands out the bot in
 * use, or a shared do-nothing one when none is set.
 */
#include "dormant/puzzle/bot/auto_play_bot.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "dormant/puzzle/bot/auto_play_bot_rule_loader.h"
#include "engine/runtime/time.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::AutoPlay {
namespace {

void SetMuted(bool muted) {
  Core::AudioController::Instance()->SetMuted(muted);
}

}  // namespace

// Above zero when this result is the better one. The win rate decides first and fewer moves break
// an exact tie: 0.6 beats 0.5 whatever the moves, and at 0.5 each, 18 average moves beat 22. A
// null `other` throws too, since the cast then yields null.
int AutoPlayBotWinRateResults::CompareTo(const IAutoPlayBotGameResults* other) const {
  const auto* rates = dynamic_cast<const AutoPlayBotWinRateResults*>(other);
  if (!rates) throw ArgumentError("A win rate compares only with another win rate.");
  if (winRate != rates->winRate) return winRate > rates->winRate ? 1 : -1;
  if (averageMovesMade != rates->averageMovesMade) {
    return averageMovesMade < rates->averageMovesMade ? 1 : -1;
  }
  return 0;
}

// Games that start in the same frame get the same seed.
int AutoPlayBot::LevelSeedForCurrentGame() const {
  return static_cast<int>(Time::FrameCount());
}

void AutoPlayBot::StartTrial(int totalNumberOfGameIterations, const std::string& rulesFilename) {
  // The rules come first: a trial that can't have them (no loader, or a text it can't read) starts
  // nothing, and leaves the sound on and the last trial's counts as they were.
  _ruleLoader->SetRulesFileName(rulesFilename);
  SetMuted(true);
  CurrentGameIteration = 0;
  TotalNumberOfGameIterations = totalNumberOfGameIterations;
  TotalMoveAmount = 0;
  TrialStartTime = Time::Now();
  TotalNumberWins = 0;
  WinDistributions.Clear();
  for (const auto type : {WinDistributionType::FarWin, WinDistributionType::FarLoss,
                          WinDistributionType::NearWin, WinDistributionType::NearLoss}) {
    WinDistributions[type] = 0;
  }
  // One more than the maximum, because move counts from 0 up to and including `kMaxMovesAllowed`
  // are used as indexes.
  WinCountByMoves.assign(kMaxMovesAllowed + 1, 0);
  NumRandomMovesMade = 0;
  TotalRandomMovesMade = 0;
  TotalGoalProgressPercent = 0;
  RewardCount = {};
}

void AutoPlayBot::CompleteOneGameIteration(const Ref<IAutoPlayBotGameResults>& gameResults) {
  const auto results = Cast<AutoPlayBotPuzzleGameResults>(gameResults);
  // Thrown before any count changes, so a rejected result leaves the trial as it was.
  if (!results) throw InvalidCastError("A game's results are missing.");
  Log::Info("Complete game {0}: Moves={1}, Rand={2}", CurrentGameIteration, results->movesMade,
            NumRandomMovesMade);
  // The random moves are counted per game: they join the trial's total here and start again from
  // zero for the next game.
  TotalRandomMovesMade += NumRandomMovesMade;
  NumRandomMovesMade = 0;
  ++CurrentGameIteration;
  TotalMoveAmount += results->movesMade;
  if (results->wonGame) {
    ++TotalNumberWins;
  } else {
    // Progress is summed over lost games only, which is why `CompleteTrial` divides it by the
    // losses and not by all games.
    TotalGoalProgressPercent += results->goalProgressPercent;
  }
  ++WinDistributions[results->winDistributionType];
  // Counts won and lost games alike. The clamp keeps the index inside the list that `StartTrial`
  // sized, so a game with more moves than the maximum lands in the last entry.
  ++WinCountByMoves[std::clamp(results->movesMade, 0, kMaxMovesAllowed)];
  if (results->rewards) {
    for (const auto& [name, amount] : *results->rewards) RewardCount.Increment(name, amount);
  }
}

void AutoPlayBot::CompleteTrial() {
  SetMuted(false);
  // A trial without games has nothing to average.
  const float games = static_cast<float>(std::max(TotalNumberOfGameIterations, 1));
  // Taken from the planned number of games, as are the averages, so the figures hold once every
  // planned game has been completed. With 100 games and 40 wins, the win rate is 0.4 and the goal
  // progress is averaged over 60 losses.
  const int losses = TotalNumberOfGameIterations - TotalNumberWins;
  const auto rate = [&](WinDistributionType type) {
    return static_cast<float>(WinDistributions.GetOr(type)) / games;
  };

  auto results = New<AutoPlayBotPuzzleTrialResults>();
  results->count = TotalNumberOfGameIterations;
  results->timeSpent = Time::Now() - TrialStartTime;
  results->averageMoves = static_cast<float>(TotalMoveAmount) / games;
  results->averageGoalProgressPercent =
      losses > 0 ? TotalGoalProgressPercent / static_cast<float>(losses) : 0;
  results->averageWinRate = static_cast<float>(TotalNumberWins) / games;
  results->farWinRate = rate(WinDistributionType::FarWin);
  results->nearWinRate = rate(WinDistributionType::NearWin);
  results->farLossRate = rate(WinDistributionType::FarLoss);
  results->nearLossRate = rate(WinDistributionType::NearLoss);
  // A copy: the results handed over stay as the trial left them, whatever the bot counts next.
  results->winCountByMove = WinCountByMoves;

  Log::Info("Autoplaybot trial completed trials={0}", results->count);
  Log::Info("Autoplaybot timeSpent={0}", results->timeSpent);
  Log::Info("Autoplaybot average moves={0}", results->averageMoves);
  Log::Info("Autoplaybot average goal progress percent={0}", results->averageGoalProgressPercent);
  Log::Info("Autoplaybot overall win rate={0}", results->averageWinRate);
  Log::Info("Autoplaybot far win rate={0}", results->farWinRate);
  Log::Info("Autoplaybot far loss rate={0}", results->farLossRate);
  Log::Info("Autoplaybot near win rate={0}", results->nearWinRate);
  Log::Info("Autoplaybot near loss rate={0}", results->nearLossRate);

  std::string counts = "Autoplaybot win counts by move=\n";
  for (int moves = 0; moves <= kMaxMovesAllowed; ++moves) {
    if (WinCountByMoves[moves] > 0) counts += Format("{0},{1}\n", moves, WinCountByMoves[moves]);
  }
  Log::Info("{0}", counts);

  std::string rewards = "Autoplaybot reward count=\n";
  // Fills the results as well as the log text, so it has to run before the results are handed
  // over.
  for (const auto& [name, total] : RewardCount) {
    const float average = static_cast<float>(total) / games;
    results->averageRewardCount[name] = average;
    rewards += Format("{0}={1}\n", name, average);
  }
  Log::Info("{0}", rewards);

  // Comes last, when the results are complete and the bot has finished reading its counts.
  if (trialCompleteAction) trialCompleteAction(results);
}

// An interval of 0 or less becomes 1, which keeps the interval's averages from dividing by zero
// and gives feedback after each game. The trainer may be null; the games are then only counted and
// logged.
TrainableAutoPlayBot::TrainableAutoPlayBot(int numberOfGamesPerTrainingInterval,
                                           Ref<IAutoPlayBotTrainer> trainer)
    : _autoPlayBotTrainer(std::move(trainer)),
      _numberOfGamesPerTrainingInterval(std::max(numberOfGamesPerTrainingInterval, 1)) {}

void TrainableAutoPlayBot::StartTrial(int totalNumberOfGameIterations,
                                      const std::string& rulesFileName) {
  // Goes first: if the rules can't be loaded and this throws, the interval's counts stay
  // untouched.
  _autoPlayBot->StartTrial(totalNumberOfGameIterations, rulesFileName);
  ResetAllCounters();
}

void TrainableAutoPlayBot::ResetAllCounters() {
  _currentGameIterationForTrainingInterval = 0;
  _numberOfWinsForTrainingInterval = 0;
  _numberOfMovesForTrainingInterval = 0;
}

void TrainableAutoPlayBot::CompleteOneGameIteration(
    const Ref<IAutoPlayBotGameResults>& gameResults) {
  // The inner bot throws on missing results, so the ones read below are never null.
  _autoPlayBot->CompleteOneGameIteration(gameResults);
  const auto results = Cast<AutoPlayBotPuzzleGameResults>(gameResults);
  ++_currentGameIterationForTrainingInterval;
  _numberOfMovesForTrainingInterval += results->movesMade;
  if (results->wonGame) ++_numberOfWinsForTrainingInterval;
  // Only full intervals reach the trainer. With 25 games and an interval of 10, feedback comes
  // after games 10 and 20, and the last five give none.
  if (_currentGameIterationForTrainingInterval < _numberOfGamesPerTrainingInterval) return;

  // With an interval of 10, 6 wins and 180 moves, the trainer gets a win rate of 0.6 and an
  // average of 18 moves.
  const float games = static_cast<float>(_numberOfGamesPerTrainingInterval);
  const float winRate = static_cast<float>(_numberOfWinsForTrainingInterval) / games;
  Log::Info("Finished Training Interval WinRate={0}, Remaining={1}", winRate,
            _autoPlayBot->TotalNumberOfGameIterations - _autoPlayBot->CurrentGameIteration);
  if (_autoPlayBotTrainer) {
    _autoPlayBotTrainer->IncorporateFeedback(AutoPlayBotWinRateResults(
        winRate, static_cast<float>(_numberOfMovesForTrainingInterval) / games));
  }
  ResetAllCounters();
}

// Doesn't pass the call on to the inner bot, so that bot's `trialCompleteAction` doesn't run.
void TrainableAutoPlayBot::CompleteTrial() {
  if (_autoPlayBotTrainer) _autoPlayBotTrainer->SaveRules();
  Log::Info("Training completed");
  // The trial muted the sound when it started; training builds no results, but the sound comes
  // back all the same.
  SetMuted(false);
}

Ref<IAutoPlayBot> AutoPlayBotServiceLocator::GetAutoPlayBot() {
  // A reference to the stored bot, so the fallback assigned below stays in place for later calls.
  // Setting a null bot therefore brings the default back at the next request.
  auto& current = *_autoPlayBot;
  if (!current) current = GetDefaultAutoPlayBot();
  return current;
}

Ref<IAutoPlayBot> AutoPlayBotServiceLocator::GetDefaultAutoPlayBot() {
  // Made on first need and then kept, so later requests for the default get the same object.
  auto& fallback = *_defaultAutoPlayBot;
  if (!fallback) fallback = New<NullAutoPlayBot>();
  return fallback;
}

void AutoPlayBotServiceLocator::SetAutoPlayBot(Ref<IAutoPlayBot> autoPlayBot) {
  *_autoPlayBot = std::move(autoPlayBot);
}

}  // namespace Tarnix::AutoPlay
