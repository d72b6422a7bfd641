/*
 * Moves a pathfinding character's figure on screen, one command at a time. ExecuteCommand sends a
 * command either to a tween that slides the figure or to an animator state. The tween's end, the
 * state's exit or a time-out then leads to EndWalk or EndAnimation, which clears _currentCommand
 * before completing the command. That field and _paused together with the tween decide whether
 * another command may start. A pause returns the offset in cells of the latest command or jump,
 * and a resume jumps by the offset it is given.
 */
#include "game/bingo/pathfinding/character_walker.h"

#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game_data/app_constants.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/visuals/layout/quad_grid_layout.h"

namespace Tarnix::Game::Pathfinding {

namespace {
// Cleared together before each command and jump and at a walk's end, so that no direction carries
// over into the next movement.
constexpr const char* kWalkingParameters[] = {"WalkingDown", "WalkingUp", "WalkingLeft",
                                              "WalkingRight"};
}

void PathfindingCharacterMoveHandlingBehaviour::Describe(
    Fields<PathfindingCharacterMoveHandlingBehaviour>& fields) {
  using Self = PathfindingCharacterMoveHandlingBehaviour;
  // The two tween parts are required because the code uses them without a check; the animator and
  // the adapter may be absent, which PlayAnimation allows for.
  fields.Required("tweenController", &Self::_tweenController);
  fields.Required("translationTween", &Self::_translationTween);
  fields.Optional("animator", &Self::_animator);
  fields.Optional("adapter", &Self::_adapter);
  fields.Optional("gridLayoutSettings", &Self::_gridLayoutSettings);
  fields.Optional("distancePerCell", &Self::_distancePerCell);
}
REGISTER_TYPE(PathfindingCharacterMoveHandlingBehaviour);

// Settles the size of a cell step. The grid settings are read last and so win over distancePerCell
// when both are given; with neither, the defaults from the header stay. A grid pitch is cell plus
// gap: a cell of 1.0 with spacing 0.08 gives 1.08.
void PathfindingCharacterMoveHandlingBehaviour::OnWake() {
  if (_distancePerCell) {
    _distanceX = _distancePerCell->x;
    _distanceY = _distancePerCell->y;
  }
  if (_gridLayoutSettings) {
    _distanceX = _gridLayoutSettings->CellSize().x + _gridLayoutSettings->Spacing().x;
    _distanceY = _gridLayoutSettings->CellSize().y + _gridLayoutSettings->Spacing().y;
  }
  _animatorWrapper.SetAnimator(_animator);
}

// The running command loses its callback instead of being completed, so its controller isn't told
// of an arrival by a figure that is gone.
void PathfindingCharacterMoveHandlingBehaviour::OnDestroy() {
  _destroyed = true;
  StopTimeOut();
  if (_currentCommand) _currentCommand->SetCommandCompleteCallback(nullptr);
}

// The tween is asked as well as _currentCommand because the jump of a resume plays without any
// command.
bool PathfindingCharacterMoveHandlingBehaviour::CanExecuteCommand() const {
  return !_destroyed && !_tweenController->IsPlaying() && !_paused && !_currentCommand;
}

// Doesn't ask CanExecuteCommand itself, so the caller has to. After destruction a command is
// completed at once, which keeps its controller from waiting. The offset is counted in cells from
// the start position: from (2, 3) to a target of (5, 3) it is (3, 0).
void PathfindingCharacterMoveHandlingBehaviour::ExecuteCommand(
    const Ref<IPathfindingCharacterCommand>& command) {
  if (_destroyed) return command->Complete();
  ResetWalkingParameters();
  // Before the command runs rather than after: one that ends at once (an event relay, an empty
  // run) hands the controller its turn, whose next command sets the offset of its own.
  _currentOffset = command->Target() - _startPosition;
  if (command->IsAnimationCommand()) {
    PlayAnimation(command);
  } else {
    Walk(command);
  }
}

void PathfindingCharacterMoveHandlingBehaviour::ResetWalkingParameters() {
  for (const char* name : kWalkingParameters) _animatorWrapper.SetBool(name, false);
}

void PathfindingCharacterMoveHandlingBehaviour::Walk(
    const Ref<IPathfindingCharacterCommand>& command) {
  // Set before the check for an empty run, since EndWalk completes only what it finds here.
  _currentCommand = command;
  if (command->DirectionVector() == Core::IntVector2{}) return EndWalk();
  _animatorWrapper.SetTrigger(command->Animation().GetParameterName());
  const float n = static_cast<float>(command->NumTiles());
  // The number of tiles goes into the curve and not into the target, which lies just one
  // DirectionVector away. For three tiles the curve climbs from 0 to 3 over a time of 3, so longer
  // runs take proportionally longer.
  _translationTween->TranslationCurve = AnimationCurve::Linear(0, 0, n, n);
  const Vector3 start = Owner().LocalPosition();
  const Core::IntVector2 d = command->DirectionVector();
  _translationTween->StartLocalPosition = start;
  // Cell rows count downwards while local y grows upwards, hence the minus: a direction of (0, 1)
  // with the default pitch puts the target 1.05 below the start.
  _translationTween->TargetLocalPosition =
      start +
      Vector3(_distanceX * static_cast<float>(d.x), -_distanceY * static_cast<float>(d.y), 0);
  _tweenController->PlayOneShot(
      BindWeak(this, &PathfindingCharacterMoveHandlingBehaviour::EndWalk));
  StartTimeOut();
}

// Reached from the tween, from the time-out and directly from Walk for an empty run. A call that
// finds no command left only resets the parameters.
void PathfindingCharacterMoveHandlingBehaviour::EndWalk() {
  StopTimeOut();
  ResetWalkingParameters();
  if (!_currentCommand) return;
  const Ref<IPathfindingCharacterCommand> command = _currentCommand;
  // Cleared before Complete, which may hand the controller its turn: a next command started from
  // there would otherwise be wiped out by this line.
  _currentCommand = nullptr;
  command->Complete();
}

void PathfindingCharacterMoveHandlingBehaviour::PlayAnimation(
    const Ref<IPathfindingCharacterCommand>& command) {
  _currentCommand = command;
  // A figure without an animator has nothing to play: its arrival is over at once.
  if (!_animator || !_adapter) return EndAnimation();
  // A copy: the animation is a value of its own, gone at the end of this line.
  const std::string name = command->Animation().GetStateName();
  {
    // Registered before the trigger is set, so that the state's exit can't come before anyone
    // listens for it. The same name serves as state and as trigger.
    _adapter->AddAnimatorStateCallback(
        name, UI::AnimatorStateEventBitmask::StateExit,
        BindWeak(this, &PathfindingCharacterMoveHandlingBehaviour::EndAnimation));
  }
  _animatorWrapper.SetTrigger(name);
  StartTimeOut();
}

void PathfindingCharacterMoveHandlingBehaviour::EndAnimation() {
  StopTimeOut();
  if (!_currentCommand) return;
  const Ref<IPathfindingCharacterCommand> command = _currentCommand;
  // PlayAnimation also comes here when there is no adapter. The removal repeats the name, event
  // and method of the registration, so the three must stay the same in both places.
  if (_adapter) {
    _adapter->RemoveAnimatorStateCallback(
        command->Animation().GetStateName(), UI::AnimatorStateEventBitmask::StateExit,
        BindWeak(this, &PathfindingCharacterMoveHandlingBehaviour::EndAnimation));
  }
  _currentCommand = nullptr;
  command->Complete();
}

// Stops the previous wait first, so that one command's time-out can't run on into the next.
void PathfindingCharacterMoveHandlingBehaviour::StartTimeOut() {
  StopTimeOut();
  _timeOut = Core::CoroutineHelper::DoAfterDelay(
      AppConstants::Instance()->PathfindingCharacterAnimationTimeOut(),
      BindWeak(this, &PathfindingCharacterMoveHandlingBehaviour::HandleTimeOut));
}

void PathfindingCharacterMoveHandlingBehaviour::StopTimeOut() {
  if (_timeOut) _timeOut->Stop();
  _timeOut = nullptr;
}

// A stopped wait must do nothing, as StopTimeOut is also called while a command is just beginning.
// Otherwise the command is ended in the way that fits its kind, as if its tween or state had
// reported.
void PathfindingCharacterMoveHandlingBehaviour::HandleTimeOut(bool stopped) {
  if (stopped || !_currentCommand) return;
  if (_currentCommand->IsAnimationCommand()) return EndAnimation();
  EndWalk();
}

Core::IntVector2 PathfindingCharacterMoveHandlingBehaviour::PauseMovement() {
  // Paused before the arrival is told: whatever its listener does, the figure takes no new
  // command, and whoever paused it goes on to its next step.
  _paused = true;
  const Ref<IPathfindingCharacterCommand> command = _currentCommand;
  if (command && command->IsAnimationCommand()) {
    // Copied and then taken off the command before the call, so the arrival is told once: when the
    // animation later ends, Complete finds no callback. The command itself stays current until
    // then. A walk keeps its callback and its tween goes on.
    const CommandCallback callback = command->CommandCompleteCallback();
    command->SetCommandCompleteCallback(nullptr);
    if (callback) {
      Log::Guard("telling of an arrival that a pause cut short", [&] { callback(command); });
    }
  }
  return _currentOffset;
}

// Jumps from wherever the figure stands now. _paused is lifted last, and CanExecuteCommand still
// refuses while the jump's tween plays.
void PathfindingCharacterMoveHandlingBehaviour::ResumeMovement(Core::IntVector2 offset) {
  MoveBy(offset, true);
  _paused = false;
}

void PathfindingCharacterMoveHandlingBehaviour::MoveBy(Core::IntVector2 cells, bool) {
  ResetWalkingParameters();
  // A curve of no length that ends at 1, so the whole offset is covered at once. Here the target
  // holds the full distance: three cells to the right at 1.08 are 3.24.
  _translationTween->TranslationCurve = AnimationCurve::Linear(0, 0, 0, 1);
  const Vector3 start = Owner().LocalPosition();
  _translationTween->StartLocalPosition = start;
  _translationTween->TargetLocalPosition =
      start + Vector3(static_cast<float>(cells.x) * _distanceX,
                      -static_cast<float>(cells.y) * _distanceY, 0);
  _tweenController->PlayOneShot();
  // Remembered so that another pause, with no command in between, returns this same offset.
  _currentOffset = cells;
}

}  // namespace Tarnix::Game::Pathfinding
