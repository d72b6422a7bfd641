#pragma once

#include <vector>

#include "dormant/puzzle/bot/auto_play_bot.h"
#include "dormant/puzzle/scene/gem_game.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::AutoPlay {
template <class T>
class AutoPlayBotRuleLoader;
}

// The puzzle scene (glimmerhall --scene puzzle): the autoplay bot plays the gem game's levels on
// the puzzle board, one after another, as a trial of the bot, and starts again after the last.
namespace Tarnix::Puzzle::Gems {

class GemBotRules;

class PuzzleScene final : public Behaviour {
 public:
  static void Describe(Fields<PuzzleScene>& fields);

  enum class Phase { Choosing, Swapping, Resolving, LevelOver, TrialOver };

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  const Ref<GemBoard>& Board() const { return _board; }
  const Ref<GemGame>& Game() const { return _game; }
  const Ref<AutoPlay::AutoPlayBot>& Bot() const { return _bot; }
  Phase CurrentPhase() const { return _phase; }
  /// The level being played, from the scene's list.
  int LevelId() const;
  /// Games finished in the current trial.
  int LevelsPlayed() const { return _bot ? _bot->CurrentGameIteration : 0; }

 private:
  void StartTrial();
  void StartLevel();
  void EndLevel();
  void ShowHud();
  void ShowTrial();
  bool GemsMoving() const;

  Ref<GemBoard> _board;
  Ref<UI::FontController> _levelLabel;
  Ref<UI::FontController> _movesLabel;
  Ref<UI::FontController> _scoreLabel;
  Ref<UI::FontController> _botLabel;
  Ref<SceneObject> _resultPanel;
  Ref<UI::FontController> _resultTitle;
  Ref<UI::FontController> _resultBody;
  Ref<UI::FontController> _trialPlayedLabel;
  Ref<UI::FontController> _trialMovesLabel;
  std::vector<int> _levels{1, 2, 3};
  std::vector<int> _targetScores{1500, 2000, 2600};
  int _moves = 15;
  float _thinkSeconds = 0.45f;
  float _restSeconds = 2.5f;

  Ref<GemBoardController> _controller;
  Ref<GemGame> _game;
  Ref<AutoPlay::AutoPlayBot> _bot;
  Ref<AutoPlay::AutoPlayBotRuleLoader<GemBotRules>> _rules;
  Ref<ProtobufMessage> _level;
  Ref<AutoPlay::IAutoPlayBot> _previousBot;
  Phase _phase = Phase::Choosing;
  float _waitUntil = 0;
  int _wins = 0;
};

}  // namespace Tarnix::Puzzle::Gems
