/*
 * Turns the cells of a path into a queue of commands and feeds them to a move handler. `QueuePath`
 * merges cells in a straight line into one move and closes the path with a relay that raises its
 * end event. After `StartMovement`, `ProcessQueue` runs on updates and hands over one command
 * whenever the handler can take it. `Dispose` empties the queue and stops the updates, after which
 * `StartMovement` can begin another run.
 */
#include "game/bingo/pathfinding/pathfinding_character_controller.h"

#include <cstdlib>

#include "core/lifecycle/engine_lifecycle_helper.h"
#include "game/bingo/pathfinding/pathfinding_character_path.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Pathfinding {

using Core::IntVector2;

// The callback is held in a local, so it outlives a change to the command's own callback made
// while it runs.
void IPathfindingCharacterCommand::Complete() {
  const CommandCallback callback = CommandCompleteCallback();
  if (callback) callback(this);
}

PathfindingCharacterAnimation PathfindingCharacterMoveCommand::Animation() const {
  switch (Direction()) {
    case DirectionFlag::None:
      return PathfindingCharacterAnimation::None();
    case DirectionFlag::Up:
      return PathfindingCharacterAnimation::WalkUp();
    case DirectionFlag::Down:
      return PathfindingCharacterAnimation::WalkDown();
    case DirectionFlag::Left:
      return PathfindingCharacterAnimation::WalkLeft();
    case DirectionFlag::Right:
      return PathfindingCharacterAnimation::WalkRight();
    // Reached by combined flags, that is by a diagonal, which `CanAppend` keeps out of a move.
    default:
      return PathfindingCharacterAnimation::Idle();
  }
}

// Rows count downwards: (0, 2) is Down and (-3, 0) is Left. A diagonal would give two flags
// joined.
DirectionFlag PathfindingCharacterMoveCommand::Direction() const {
  DirectionFlag direction = DirectionFlag::None;
  if (_direction.y >= 1) direction = direction | DirectionFlag::Down;
  if (_direction.y < 0) direction = direction | DirectionFlag::Up;
  if (_direction.x >= 1) direction = direction | DirectionFlag::Right;
  if (_direction.x < 0) direction = direction | DirectionFlag::Left;
  return direction;
}

// (-3, 0) gives 3; a move of no length, or a diagonal one, gives 0.
int PathfindingCharacterMoveCommand::NumTiles() const {
  switch (Direction()) {
    case DirectionFlag::Left:
    case DirectionFlag::Right:
      return std::abs(_direction.x);
    case DirectionFlag::Up:
    case DirectionFlag::Down:
      return std::abs(_direction.y);
    default:
      return 0;
  }
}

// Measures from the move's origin, not its present end. From (1, 1) with a direction of (2, 0),
// the cell (4, 1) fits, (2, 2) is diagonal, (0, 1) lies the other way and (1, 3) turns off the
// line. A move without a direction yet takes any straight one.
bool PathfindingCharacterMoveCommand::CanAppend(IntVector2 position) const {
  const IntVector2 d = position - _origin;
  if (std::abs(d.x) >= 1 && std::abs(d.y) >= 1) return false;
  if (_direction == IntVector2{}) return true;
  return (d.x == 0 || d.x * _direction.x > 0) && (d.y == 0 || d.y * _direction.y > 0);
}

void PathfindingCharacterMoveCommand::Append(IntVector2 position) {
  // A cell that doesn't fit is dropped without a word, so `QueuePath` tests it first and starts a
  // new move for it.
  if (CanAppend(position)) _direction = position - _origin;
}

void IPathfindingCharacterController::QueuePath(const PathfindingCharacterPath& path) {
  // For an empty path the end index is -1, but the controller's overload returns before using it.
  QueuePath(path, 0, path.Count() - 1);
}

PathfindingCharacterController::PathfindingCharacterController(
    int cardIndex, int tileIndex, Ref<IPathfindingCharacterMoveHandler> moveHandler)
    : _cardIndex(cardIndex), _tileIndex(tileIndex), _moveHandler(std::move(moveHandler)) {}

Ref<IPathfindingCharacterMoveHandler> PathfindingCharacterController::MoveHandler() const {
  return _moveHandler ? _moveHandler : NullCharacterMoveHandler::Instance();
}

// Waiting commands count only if the handler can take one now; otherwise the answer is whether the
// handler is busy.
bool PathfindingCharacterController::IsProcessingPath() const {
  const Ref<IPathfindingCharacterMoveHandler> handler = MoveHandler();
  if (!_pathQueue.empty() && handler->CanExecuteCommand()) return true;
  return handler->IsProcessingCommand();
}

void PathfindingCharacterController::SetMoveHandler(
    const Ref<IPathfindingCharacterMoveHandler>& moveHandler) {
  _moveHandler = moveHandler;
  // Goes through `MoveHandler()`, so a null argument leaves the null handler in place to receive
  // the position.
  MoveHandler()->SetStartPosition(_startPosition);
}

void PathfindingCharacterController::StartMovement(IntVector2 startPosition) {
  // A second start is ignored until `Dispose`, which keeps the update registration single.
  if (_isInitialized) return;
  _isInitialized = true;
  _currentPosition = startPosition;
  _startPosition = startPosition;
  Core::EngineLifecycleHelper::RegisterForUpdate(
      BindWeak(this, &PathfindingCharacterController::ProcessQueue));
}

void PathfindingCharacterController::PauseMovement() {
  MoveHandler()->PauseMovement();
}

void PathfindingCharacterController::ResumeMovement() {
  // The handler gets an offset, not a cell: started at (0, 4) and now at (2, 4), it is told (2,
  // 0).
  MoveHandler()->ResumeMovement(_currentPosition - _startPosition);
}

void PathfindingCharacterController::ProcessQueue() {
  const Ref<IPathfindingCharacterMoveHandler> handler = MoveHandler();
  if (!_isInitialized || _pathQueue.empty() || !handler->CanExecuteCommand()) return;
  const Ref<IPathfindingCharacterCommand> command = _pathQueue.front();
  // Removed before it runs, since running it can lead to `Dispose`, which clears the queue.
  _pathQueue.pop_front();
  // A command can end as it starts, and what hears its end can dispose of the character (its card
  // done) and start it afresh: the position is then the new start's, not this command's.
  const unsigned run = _runs;
  handler->ExecuteCommand(command);
  // The target becomes the current position as soon as the handler returns, even if the move is
  // still being played. If `_runs` went from 0 to 1 meanwhile, the position is left alone.
  if (run == _runs) _currentPosition = command->Target();
}

// The cells (0, 0), (1, 0), (2, 0), (2, 1) become a start relay, a move of 2 to the right, a move
// of 1 down and an end relay at (2, 1). A path queued behind waiting commands adds no start relay,
// but does add its own end relay.
void PathfindingCharacterController::QueuePath(const PathfindingCharacterPath& path, int startIndex,
                                               int endIndex) {
  if (path.IsEmpty()) return;
  for (const IntVector2 cell : path.GetWalk(startIndex, endIndex)) {
    if (_pathQueue.empty()) {
      _pathQueue.push_back(New<PathfindingCharacterEventRelayCommand>(
          cell, BindWeak(this, &PathfindingCharacterController::RaisePathStarted)));
      _pathQueue.push_back(New<PathfindingCharacterMoveCommand>(cell));
    }
    Ref<IPathfindingCharacterCommand> last = _pathQueue.back();
    _pathQueue.pop_back();
    if (!last->CanAppend(cell)) {
      _pathQueue.push_back(last);
      // The new move begins where the last command ends, so the corner cell joins the two.
      last = New<PathfindingCharacterMoveCommand>(last->Target());
    }
    last->Append(cell);
    _pathQueue.push_back(last);
  }
  // A walk without cells can leave the queue empty, and `back()` below needs an entry.
  if (_pathQueue.empty()) return;
  _pathQueue.push_back(New<PathfindingCharacterEventRelayCommand>(
      _pathQueue.back()->Target(),
      BindWeak(this, &PathfindingCharacterController::RaisePathEnded)));
}

void PathfindingCharacterController::QueueArrivedToTargetAnimation() {
  const IntVector2 cell = _pathQueue.empty() ? _currentPosition : _pathQueue.back()->Target();
  const auto animation =
      New<PathfindingCharacterAnimationCommand>(PathfindingCharacterAnimation::VictoryPose(), cell);
  animation->SetCommandCompleteCallback(
      BindWeak(this, &PathfindingCharacterController::RaiseArrived));
  if (_pathQueue.empty()) {
    _pathQueue.push_back(animation);
  } else {
    // The last entry is the path's end relay. The pose goes in front of it, so arrival is raised
    // before the end: start, move, pose, end.
    _pathQueue.insert(_pathQueue.end() - 1, animation);
  }
}

void PathfindingCharacterController::Dispose() {
  // Tells a `ProcessQueue` still on the stack that its run is over. The move handler and the start
  // position are kept.
  ++_runs;
  _pathQueue.clear();
  _isInitialized = false;
  _currentPosition = {};
  Core::EngineLifecycleHelper::UnregisterForUpdate(
      BindWeak(this, &PathfindingCharacterController::ProcessQueue));
}

void PathfindingCharacterController::RaisePathStarted(
    const Ref<IPathfindingCharacterCommand>& command) {
  CharacterPathStarted(this, command);
}

void PathfindingCharacterController::RaisePathEnded(
    const Ref<IPathfindingCharacterCommand>& command) {
  CharacterPathEnded(this, command);
}

void PathfindingCharacterController::RaiseArrived(
    const Ref<IPathfindingCharacterCommand>& command) {
  CharacterArrivedToTarget(this, command);
}

Ref<IPathfindingCharacterController> NullPathfindingCharacterController::Instance() {
  return Bingo::BingoNullInstanceHelper<NullPathfindingCharacterController>::Instance();
}

Ref<IPathfindingCharacterMoveHandler> NullCharacterMoveHandler::Instance() {
  return Bingo::BingoNullInstanceHelper<NullCharacterMoveHandler>::Instance();
}

Ref<IPathfindingCharacterMoveHandler> OffscreenCharacterMoveHandler::Instance() {
  return Bingo::BingoNullInstanceHelper<OffscreenCharacterMoveHandler>::Instance();
}

// Makes a new handler at each call, unlike the shared one of `Instance`.
Ref<IPathfindingCharacterMoveHandler> OffscreenCharacterMoveHandler::Unseen() {
  return New<OffscreenCharacterMoveHandler>(true);
}

void OffscreenCharacterMoveHandler::ExecuteCommand(
    const Ref<IPathfindingCharacterCommand>& command) {
  // Completes the command inside `ExecuteCommand`, so its callback runs while `ProcessQueue` is
  // still on the stack.
  command->Complete();
}

}  // namespace Tarnix::Game::Pathfinding
