#pragma once

#include <string>

#include "core/states/state_machine.h"
#include "dormant/puzzle/board/puzzle_board.h"
#include "engine/animation/state_behaviour.h"

// The bases on which a puzzle game's states reach its board and its game: animator states and the
// states of the code-driven machine, each carrying the controller that its owner sets.
namespace Tarnix::Puzzle {

class IPuzzleBoardController : public virtual Object {
 public:
  virtual Ref<IPuzzleBoard> Board() const = 0;
  virtual void SetupForLevel(ILevelDataMessage& msg) = 0;
  /// None without a board; a board of another class is an `InvalidCastError`.
  template <class T>
  Ref<T> BoardAsType() const {
    return Cast<T>(Board());
  }
};

class IPuzzleGameController : public virtual Object {
 public:
  virtual void SetupForLevel(ILevelDataMessage& msg) = 0;
};

/// What the board states share, whichever machine runs them: each keeps its own
/// `boardController`, which these read.
template <class Self>
class PuzzleBoardStateHolder {
 public:
  /// None while the controller is unset.
  Ref<IPuzzleBoard> Board() const {
    const Ref<IPuzzleBoardController>& controller = Me().boardController;
    return controller ? controller->Board() : nullptr;
  }
  template <class T>
  Ref<T> BoardAsType() const {
    return Cast<T>(Board());
  }
  template <class T>
  Ref<T> BoardControllerAsType() const {
    return Cast<T>(Me().boardController);
  }

 private:
  const Self& Me() const { return static_cast<const Self&>(*this); }
};

/// An animator state that reaches the board. The owner of the animator sets the controller before
/// the state runs.
class PuzzleBoardStateMachineBehaviour
    : public StateBehaviour,
      public PuzzleBoardStateHolder<PuzzleBoardStateMachineBehaviour> {
 public:
  Ref<IPuzzleBoardController> boardController;
};

/// An animator state that reaches the game.
class PuzzleGameStateMachineBehaviour : public StateBehaviour {
 public:
  Ref<IPuzzleGameController> gameController;

  template <class T>
  Ref<T> GameControllerAsType() const {
    return Cast<T>(gameController);
  }
};

/// A state of the code-driven machine that reaches the board. Every concrete state gives its own
/// name: the machine ignores one without.
class PuzzleBoardStateMachineState : public StateMachines::IStateMachineState,
                                     public PuzzleBoardStateHolder<PuzzleBoardStateMachineState> {
 public:
  Ref<IPuzzleBoardController> boardController;

  std::string StateName() const override { return {}; }
  Ref<StateMachines::IStateMachine> GetStateMachine() const override {
    return _stateMachine.Lock();
  }
  void SetStateMachine(Weak<StateMachines::IStateMachine> stateMachine) override {
    _stateMachine = std::move(stateMachine);
  }
  void OnStateEnter() override {}
  void OnStateExit() override {}
  void OnStateUpdate() override {}
  void Reset() override {}

 private:
  Weak<StateMachines::IStateMachine> _stateMachine;
};

}  // namespace Tarnix::Puzzle
