/*
 * Lets a bot play the gem levels by itself, as a state machine that OnFrame() steps. A move goes
 * from Choosing through Swapping to Resolving and back, until the game allows no more moves and
 * EndLevel() reports the result to the bot. The bot's count of finished games picks the next
 * level, and once the bot ends the trial the scene begins another. _waitUntil holds the machine
 * still for the think and rest times. OnStart() puts the bot in the shared locator and OnDestroy()
 * hands the place back to the earlier one.
 */
#include "dormant/puzzle/scene/puzzle_scene.h"

#include "base/format.h"
#include "dormant/puzzle/bot/auto_play_bot_rule_loader.h"
#include "dormant/puzzle/scene/gem_bot.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Puzzle::Gems {
namespace {

constexpr int kBoardSide = 6;

}  // namespace

void PuzzleScene::Describe(Fields<PuzzleScene>& fields) {
  fields.Required("board", &PuzzleScene::_board);
  fields.Required("levelLabel", &PuzzleScene::_levelLabel);
  fields.Required("movesLabel", &PuzzleScene::_movesLabel);
  fields.Required("scoreLabel", &PuzzleScene::_scoreLabel);
  fields.Required("botLabel", &PuzzleScene::_botLabel);
  fields.Required("resultPanel", &PuzzleScene::_resultPanel);
  fields.Required("resultTitle", &PuzzleScene::_resultTitle);
  fields.Required("resultBody", &PuzzleScene::_resultBody);
  fields.Required("trialPlayedLabel", &PuzzleScene::_trialPlayedLabel);
  fields.Required("trialMovesLabel", &PuzzleScene::_trialMovesLabel);
  fields.Optional("levels", &PuzzleScene::_levels);
  fields.Optional("targetScores", &PuzzleScene::_targetScores);
  fields.Optional("moves", &PuzzleScene::_moves);
  fields.Optional("thinkSeconds", &PuzzleScene::_thinkSeconds);
  fields.Optional("restSeconds", &PuzzleScene::_restSeconds);
}

REGISTER_TYPE(PuzzleScene);

void PuzzleScene::OnStart() {
  // The puzzle game's dialogs queue on the stage like every other.
  UI::ViewPresentationManager::Instance()->Initialize();
  _rules = New<AutoPlay::AutoPlayBotRuleLoader<GemBotRules>>();
  _rules->SetRulesFileName(AutoPlay::AutoPlayBotRuleLoader<GemBotRules>::kDefaultRulesFilename);
  _bot = New<AutoPlay::AutoPlayBot>();
  _bot->SetRuleLoader(_rules);
  _bot->SetBrain(New<GemBrain>(_rules));
  _bot->SetAutoPlayEnabled(true);
  // This callback is what moves the scene to TrialOver; OnFrame() does not set that phase itself.
  // It captures a bare this, so OnDestroy() clears it before the scene goes.
  _bot->trialCompleteAction = [this](const Ref<AutoPlay::IAutoPlayBotGameResults>&) {
    _phase = Phase::TrialOver;
  };
  _previousBot = AutoPlay::AutoPlayBotServiceLocator::GetAutoPlayBot();
  AutoPlay::AutoPlayBotServiceLocator::SetAutoPlayBot(_bot);

  _board->SetWidth(kBoardSide);
  _board->SetHeight(kBoardSide);
  _board->SetMaxBoardHeight(kBoardSide);
  // With a side of 6 the offset is -5 / 2 = -2.5 and -7 / 2 = -3.5; dividing by 2.0f keeps the
  // halves that integer division would drop.
  _board->Initialize(New<GemBoardInitializer>(), New<GemPicker>(), New<GemMatchFinder>(_board),
                     New<GemMoveValidator>(), New<GemSlots>(), New<GemTiles>(&_board->Owner()),
                     {-(kBoardSide - 1) / 2.0f, -(kBoardSide + 1) / 2.0f});
  _controller = New<GemBoardController>(_board);
  _game = New<GemGame>(_board, _moves, _targetScores);
  StartTrial();
}

void PuzzleScene::OnDestroy() {
  if (!_bot) return;
  // A trial keeps the sound off until it ends: leaving in the middle of one ends it.
  _bot->trialCompleteAction = nullptr;
  // A trial that ran to its end was already completed in OnFrame(), so it is not completed a
  // second time here.
  if (_phase != Phase::TrialOver) _bot->CompleteTrial();
  if (AutoPlay::AutoPlayBotServiceLocator::GetAutoPlayBot() == _bot)
    AutoPlay::AutoPlayBotServiceLocator::SetAutoPlayBot(_previousBot);
  _bot = nullptr;
}

int PuzzleScene::LevelId() const {
  if (_levels.empty()) return 1;
  // The count wraps round the list: with levels 1, 2 and 3, two finished games give index 2, so
  // level 3, and three give 3 % 3 = 0, so level 1 again.
  return _levels[LevelsPlayed() % _levels.size()];
}

void PuzzleScene::StartTrial() {
  _wins = 0;
  // One game for each listed level, and still one for an empty list, for which LevelId() answers
  // 1.
  _bot->StartTrial(static_cast<int>(std::max<size_t>(_levels.size(), 1)),
                   AutoPlay::AutoPlayBotRuleLoader<GemBotRules>::kDefaultRulesFilename);
  StartLevel();
}

void PuzzleScene::StartLevel() {
  const auto level = New<LevelDataMessage>();
  level->levelId = LevelId();
  level->displayString = std::to_string(level->levelId);
  _level = level;
  // The seed goes in before the level is set up, so that tiles picked during the setup already
  // follow it.
  if (const auto picker = As<GemPicker>(_board->TilePicker()))
    picker->seed = _bot->LevelSeedForCurrentGame();
  _game->SetupForLevel(*level, *_board);
  _resultPanel->SetActive(false);
  _phase = Phase::Choosing;
  _waitUntil = Time::Now() + _thinkSeconds;
  ShowHud();
}

void PuzzleScene::ShowHud() {
  const auto& score = *_game->ScoreCalculator();
  _levelLabel->SetText(Format("Level {0}", LevelId()));
  _movesLabel->SetText(_game->MovesLeft() == 1 ? "1 move left"
                                               : Format("{0} moves left", _game->MovesLeft()));
  _scoreLabel->SetText(Format("{0} / {1}", score.Score(),
                              score.TargetScores().empty() ? 0 : score.TargetScores().front()));
  ShowTrial();
  // After 2 of 3 games the line reads game 3 of 3; the cap keeps a third finished game from making
  // it 4 of 3.
  _botLabel->SetText(Format("Autoplay bot · game {0} of {1}",
                            std::min(LevelsPlayed() + 1, _bot->TotalNumberOfGameIterations),
                            _bot->TotalNumberOfGameIterations));
}

void PuzzleScene::ShowTrial() {
  const int played = LevelsPlayed();
  if (played == 0) {
    _trialPlayedLabel->SetText("No level played yet");
    _trialMovesLabel->SetText("");
    return;
  }
  _trialPlayedLabel->SetText(Format("Won {0} of {1}", _bot->TotalNumberWins, played));
  // The cast applies before the division, so 31 moves in 2 levels show as 15.5 and not 15.
  _trialMovesLabel->SetText(
      Format("{0:F1} moves a level", static_cast<float>(_bot->TotalMoveAmount) / played));
}

bool PuzzleScene::GemsMoving() const {
  for (int x = 0; x < _board->Width(); ++x) {
    for (int y = 0; y < _board->Height(); ++y) {
      const auto slot = As<GemSlot>(_board->SlotAt(x, y));
      if (slot && slot->tile && slot->tile->IsMoving()) return true;
    }
  }
  return false;
}

void PuzzleScene::OnFrame() {
  if (!_game || Time::Now() < _waitUntil) return;
  switch (_phase) {
    case Phase::Choosing: {
      const auto move = _bot->Brain()->GetSuggestedMove(*_controller, *_game);
      // With no move to make the phase stays Choosing, and the bot looks again after another think
      // time, on a shuffled board if the game was stuck.
      if (move.empty()) {
        _game->ShuffleIfStuck();
        _waitUntil = Time::Now() + _thinkSeconds;
        return;
      }
      _game->ChooseMove(move);
      _game->MakeMove();
      _phase = Phase::Swapping;
      ShowHud();
      return;
    }
    case Phase::Swapping:
      if (GemsMoving()) return;
      _phase = Phase::Resolving;
      return;
    case Phase::Resolving:
      if (GemsMoving()) return;
      // True keeps the phase at Resolving, so whatever the pass set moving comes to rest before
      // the next pass. A chain of matches plays out pass by pass, and the game is asked about
      // further moves only after a pass returns false.
      if (_game->Resolve()) {
        ShowHud();
        return;
      }
      if (!_game->CanStillMakeMoves()) {
        EndLevel();
        return;
      }
      _game->ShuffleIfStuck();
      _phase = Phase::Choosing;
      _waitUntil = Time::Now() + _thinkSeconds;
      return;
    case Phase::LevelOver:
      if (_bot->ShouldContinueTrial()) {
        StartLevel();
      } else {
        const int played = _bot->TotalNumberOfGameIterations;
        // Completing the trial calls trialCompleteAction, which sets TrialOver. The count is
        // copied first, so the text does not depend on what that call does to the bot. The new
        // wait keeps the panel up before the next trial.
        _bot->CompleteTrial();
        _resultTitle->SetText("Trial finished");
        _resultBody->SetText(Format("The bot won {0} of {1} levels", _wins, played));
        _resultPanel->SetActive(true);
        _waitUntil = Time::Now() + _restSeconds;
      }
      return;
    case Phase::TrialOver:
      StartTrial();
      return;
  }
}

// LevelId() and ShowHud() read the bot's count of finished games, so they run before
// CompleteOneGameIteration() reports this one; ShowTrial() runs after it, to take this game in.
void PuzzleScene::EndLevel() {
  const bool won = _game->Goal()->ReachedGoal();
  const auto results = New<AutoPlay::AutoPlayBotPuzzleGameResults>();
  results->levelId = LevelId();
  results->movesMade = _game->MovesMade();
  results->wonGame = won;
  results->goalProgressPercent = _game->GoalProgressPercent();
  // A win with 2 moves left is near and with 3 is far; a loss at 80 percent of the goal is near
  // and below that is far.
  results->winDistributionType =
      won ? (_game->MovesLeft() <= 2 ? AutoPlay::WinDistributionType::NearWin
                                     : AutoPlay::WinDistributionType::FarWin)
          : (results->goalProgressPercent >= 80 ? AutoPlay::WinDistributionType::NearLoss
                                                : AutoPlay::WinDistributionType::FarLoss);
  results->rewards = OrderedMap<std::string, int>{{"stars", _game->ScoreCalculator()->Stars()}};
  if (won) ++_wins;

  const int score = _game->ScoreCalculator()->Score();
  const int stars = _game->ScoreCalculator()->Stars();
  const auto targets = _game->ScoreCalculator()->TargetScores();
  const int target = targets.empty() ? 0 : targets.front();
  _resultTitle->SetText(won ? "Level complete!" : "Out of moves");
  _resultBody->SetText(won ? Format("{0} points and {1} {2} in {3} moves", score, stars,
                                    stars == 1 ? "star" : "stars", _game->MovesMade())
                           : Format("{0} of the {1} points needed", score, target));
  _resultPanel->SetActive(true);
  ShowHud();
  _bot->CompleteOneGameIteration(results);
  ShowTrial();
  _phase = Phase::LevelOver;
  _waitUntil = Time::Now() + _restSeconds;
}

}  // namespace Tarnix::Puzzle::Gems
