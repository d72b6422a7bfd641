#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/collections/count_map.h"
#include "dormant/puzzle/board/puzzle_state_machines.h"

// A bot that plays puzzle levels by itself to measure them: a trial is a run of games, each
// reported with its outcome, and at the end of a trial the bot logs win rates, moves, the spread of
// outcomes and average rewards. The move choice comes from a brain and its rules, which the game
// supplies.
namespace Tarnix::AutoPlay {

class IAutoPlayBotRuleLoader;

/// A result of the bot: one game, one trial or one training interval.
class IAutoPlayBotGameResults : public virtual Object {
 public:
  virtual int CompareTo(const IAutoPlayBotGameResults* other) const = 0;
};

class IAutoPlayBotBrain : public virtual Object {
 public:
  /// The slots of the move to make.
  virtual std::vector<Ref<Puzzle::ITileSlot>> GetSuggestedMove(
      Puzzle::IPuzzleBoardController& boardController, Puzzle::IPuzzleGame& game) = 0;
};

/// Scores a candidate move.
class IAutoPlayBotRule : public virtual Object {
 public:
  virtual float GetScoreForMatch(std::span<const Ref<Puzzle::ITileSlot>> tileSlots,
                                 std::span<const Ref<Puzzle::IMatchedTiles>> matchedTiles,
                                 Puzzle::IPuzzleBoard& board, Puzzle::IPuzzleGame& game) = 0;
};

class IAutoPlayBotTrainer : public virtual Object {
 public:
  virtual void IncorporateFeedback(const IAutoPlayBotGameResults& results) = 0;
  virtual void SaveRules() = 0;
};

class IAutoPlayBot : public virtual Object {
 public:
  virtual bool AutoPlayEnabled() const = 0;
  virtual void SetAutoPlayEnabled(bool enabled) = 0;
  virtual bool DisableAnimations() const = 0;
  virtual void SetDisableAnimations(bool disable) = 0;
  virtual bool SpeedThroughEnabled() const = 0;
  virtual void SetSpeedThroughEnabled(bool enabled) = 0;
  virtual int LevelSeedForCurrentGame() const = 0;
  virtual Ref<IAutoPlayBotBrain> Brain() const = 0;
  virtual void SetBrain(Ref<IAutoPlayBotBrain> brain) = 0;
  virtual Ref<IAutoPlayBotRuleLoader> RuleLoader() const = 0;
  virtual void SetRuleLoader(Ref<IAutoPlayBotRuleLoader> loader) = 0;
  /// Needs a rule loader; a trial has at least one game.
  virtual void StartTrial(int totalNumberOfGameIterations, const std::string& rulesFilename) = 0;
  virtual bool ShouldContinueTrial() const = 0;
  /// Takes an `AutoPlayBotPuzzleGameResults`; anything else is an `InvalidCastError`.
  virtual void CompleteOneGameIteration(const Ref<IAutoPlayBotGameResults>& gameResults) = 0;
  virtual void CompleteTrial() = 0;
};

enum class WinDistributionType { FarWin = 0, FarLoss = 1, NearWin = 2, NearLoss = 3 };

/// One game.
class AutoPlayBotPuzzleGameResults final : public IAutoPlayBotGameResults {
 public:
  int CompareTo(const IAutoPlayBotGameResults*) const override { return 0; }

  int levelId = 0;
  int movesMade = 0;
  bool wonGame = false;
  WinDistributionType winDistributionType = WinDistributionType::FarWin;
  /// Progress toward the goal in a lost game.
  float goalProgressPercent = 0;
  /// Reward name to amount.
  std::optional<OrderedMap<std::string, int>> rewards;
};

/// One trial.
class AutoPlayBotPuzzleTrialResults final : public IAutoPlayBotGameResults {
 public:
  int CompareTo(const IAutoPlayBotGameResults*) const override { return 0; }

  int count = 0;
  float timeSpent = 0;  // seconds
  float averageMoves = 0;
  float averageGoalProgressPercent = 0;
  float averageWinRate = 0;
  float farWinRate = 0;
  float nearWinRate = 0;
  float farLossRate = 0;
  float nearLossRate = 0;
  std::vector<int> winCountByMove;
  OrderedMap<std::string, float> averageRewardCount;
};

/// One training interval: the higher win rate is greater, then the fewer moves.
class AutoPlayBotWinRateResults final : public IAutoPlayBotGameResults {
 public:
  AutoPlayBotWinRateResults(float winRate, float averageMovesMade)
      : winRate(winRate), averageMovesMade(averageMovesMade) {}
  /// An `ArgumentError` for anything but another interval's result.
  int CompareTo(const IAutoPlayBotGameResults* other) const override;

  float winRate;
  float averageMovesMade;
};

class AutoPlayBot final : public IAutoPlayBot {
 public:
  static constexpr int kMaxMovesAllowed = 200;

  bool AutoPlayEnabled() const override { return _autoPlayEnabled; }
  void SetAutoPlayEnabled(bool enabled) override { _autoPlayEnabled = enabled; }
  /// Only while the bot plays.
  bool DisableAnimations() const override { return _disableAnimations && _autoPlayEnabled; }
  void SetDisableAnimations(bool disable) override { _disableAnimations = disable; }
  bool SpeedThroughEnabled() const override { return _speedThroughEnabled && _autoPlayEnabled; }
  void SetSpeedThroughEnabled(bool enabled) override { _speedThroughEnabled = enabled; }
  /// The frame counter.
  int LevelSeedForCurrentGame() const override;
  Ref<IAutoPlayBotBrain> Brain() const override { return _brain; }
  void SetBrain(Ref<IAutoPlayBotBrain> brain) override { _brain = std::move(brain); }
  Ref<IAutoPlayBotRuleLoader> RuleLoader() const override { return _ruleLoader; }
  void SetRuleLoader(Ref<IAutoPlayBotRuleLoader> loader) override {
    _ruleLoader = std::move(loader);
  }

  /// Mutes the sound until the trial is complete.
  void StartTrial(int totalNumberOfGameIterations, const std::string& rulesFilename) override;
  bool ShouldContinueTrial() const override {
    return CurrentGameIteration < TotalNumberOfGameIterations;
  }
  void CompleteOneGameIteration(const Ref<IAutoPlayBotGameResults>& gameResults) override;
  /// Logs the trial's results, hands them over and unmutes the sound.
  void CompleteTrial() override;

  /// Called with the trial's results, when set.
  std::function<void(const Ref<IAutoPlayBotGameResults>&)> trialCompleteAction;

  int CurrentGameIteration = 0;
  int TotalNumberOfGameIterations = 0;
  int TotalMoveAmount = 0;
  float TrialStartTime = 0;
  int TotalNumberWins = 0;
  OrderedMap<WinDistributionType, int> WinDistributions;
  /// Games by moves made, the last cell holding every game of `kMaxMovesAllowed` or more.
  std::vector<int> WinCountByMoves = std::vector<int>(kMaxMovesAllowed + 1);
  /// Counted by whoever makes the random moves; the bot only reads and clears it.
  int NumRandomMovesMade = 0;
  int TotalRandomMovesMade = 0;
  float TotalGoalProgressPercent = 0;
  Core::CountMap<std::string> RewardCount;

 private:
  bool _autoPlayEnabled = false;
  bool _disableAnimations = false;
  bool _speedThroughEnabled = false;
  Ref<IAutoPlayBotBrain> _brain;
  Ref<IAutoPlayBotRuleLoader> _ruleLoader;
};

/// Answers off to everything.
class NullAutoPlayBot final : public IAutoPlayBot {
 public:
  bool AutoPlayEnabled() const override { return false; }
  void SetAutoPlayEnabled(bool) override {}
  bool DisableAnimations() const override { return false; }
  void SetDisableAnimations(bool) override {}
  bool SpeedThroughEnabled() const override { return false; }
  void SetSpeedThroughEnabled(bool) override {}
  int LevelSeedForCurrentGame() const override { return 0; }
  Ref<IAutoPlayBotBrain> Brain() const override { return nullptr; }
  void SetBrain(Ref<IAutoPlayBotBrain>) override {}
  Ref<IAutoPlayBotRuleLoader> RuleLoader() const override { return nullptr; }
  void SetRuleLoader(Ref<IAutoPlayBotRuleLoader>) override {}
  void StartTrial(int, const std::string&) override {}
  bool ShouldContinueTrial() const override { return false; }
  void CompleteOneGameIteration(const Ref<IAutoPlayBotGameResults>&) override {}
  void CompleteTrial() override {}
};

/// A bot whose games are grouped into training intervals: after each, the trainer hears the
/// interval's win rate and average moves; at the end of the trial it saves the rules.
class TrainableAutoPlayBot final : public IAutoPlayBot {
 public:
  static constexpr int kMaxMovesAllowed = 200;

  /// `numberOfGamesPerTrainingInterval` is at least 1.
  TrainableAutoPlayBot(int numberOfGamesPerTrainingInterval, Ref<IAutoPlayBotTrainer> trainer);

  bool AutoPlayEnabled() const override { return _autoPlayBot->AutoPlayEnabled(); }
  void SetAutoPlayEnabled(bool enabled) override { _autoPlayBot->SetAutoPlayEnabled(enabled); }
  bool DisableAnimations() const override { return _autoPlayBot->DisableAnimations(); }
  void SetDisableAnimations(bool disable) override { _autoPlayBot->SetDisableAnimations(disable); }
  bool SpeedThroughEnabled() const override { return _autoPlayBot->SpeedThroughEnabled(); }
  void SetSpeedThroughEnabled(bool enabled) override {
    _autoPlayBot->SetSpeedThroughEnabled(enabled);
  }
  /// The game's place in its interval, so that every interval plays the same seeds.
  int LevelSeedForCurrentGame() const override { return _currentGameIterationForTrainingInterval; }
  Ref<IAutoPlayBotBrain> Brain() const override { return _autoPlayBot->Brain(); }
  void SetBrain(Ref<IAutoPlayBotBrain> brain) override { _autoPlayBot->SetBrain(std::move(brain)); }
  Ref<IAutoPlayBotRuleLoader> RuleLoader() const override { return _autoPlayBot->RuleLoader(); }
  void SetRuleLoader(Ref<IAutoPlayBotRuleLoader> loader) override {
    _autoPlayBot->SetRuleLoader(std::move(loader));
  }

  void StartTrial(int totalNumberOfGameIterations, const std::string& rulesFileName) override;
  bool ShouldContinueTrial() const override { return _autoPlayBot->ShouldContinueTrial(); }
  void CompleteOneGameIteration(const Ref<IAutoPlayBotGameResults>& gameResults) override;
  /// Saves the rules and unmutes the sound; builds no trial results.
  void CompleteTrial() override;
  void ResetAllCounters();

  const Ref<AutoPlayBot>& InnerBot() const { return _autoPlayBot; }

 private:
  Ref<AutoPlayBot> _autoPlayBot = New<AutoPlayBot>();
  Ref<IAutoPlayBotTrainer> _autoPlayBotTrainer;
  int _numberOfGamesPerTrainingInterval;
  int _currentGameIterationForTrainingInterval = 0;
  int _numberOfWinsForTrainingInterval = 0;
  int _numberOfMovesForTrainingInterval = 0;
};

class AutoPlayBotServiceLocator final {
 public:
  /// The current bot; the null bot until one is set.
  static Ref<IAutoPlayBot> GetAutoPlayBot();
  static Ref<IAutoPlayBot> GetDefaultAutoPlayBot();
  static void SetAutoPlayBot(Ref<IAutoPlayBot> autoPlayBot);

 private:
  static inline Static<Ref<IAutoPlayBot>> _autoPlayBot;
  /// The null bot, made once.
  static inline Static<Ref<IAutoPlayBot>> _defaultAutoPlayBot;
};

}  // namespace Tarnix::AutoPlay
