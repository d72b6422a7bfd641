#pragma once

#include <deque>
#include <functional>
#include <string>

#include "base/multicast.h"
#include "core/debug/qz_debug.h"
#include "core/lifecycle/disposable.h"
#include "core/math/int_vector2.h"
#include "game/bingo/pathfinding/character_move_handler.h"

namespace Tarnix::Game::Pathfinding {

class IPathfindingCharacterController;
class PathfindingCharacterPath;

/// The direction of a run, and the mask of a tile's daubed neighbours. Rows grow downwards.
enum class DirectionFlag : int { None = 0, Up = 1, Down = 2, Left = 4, Right = 8 };
constexpr DirectionFlag operator|(DirectionFlag a, DirectionFlag b) {
  return static_cast<DirectionFlag>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(DirectionFlag mask, DirectionFlag flag) {
  return (static_cast<int>(mask) & static_cast<int>(flag)) != 0;
}

/// The name is both the character animator's parameter and its state.
class PathfindingCharacterAnimation {
 public:
  explicit PathfindingCharacterAnimation(std::string name) : _name(std::move(name)) {}
  static PathfindingCharacterAnimation None() { return PathfindingCharacterAnimation("Idle"); }
  static PathfindingCharacterAnimation Idle() { return PathfindingCharacterAnimation("Idle"); }
  static PathfindingCharacterAnimation WalkLeft() {
    return PathfindingCharacterAnimation("WalkingLeft");
  }
  static PathfindingCharacterAnimation WalkRight() {
    return PathfindingCharacterAnimation("WalkingRight");
  }
  static PathfindingCharacterAnimation WalkDown() {
    return PathfindingCharacterAnimation("WalkingDown");
  }
  static PathfindingCharacterAnimation WalkUp() {
    return PathfindingCharacterAnimation("WalkingUp");
  }
  static PathfindingCharacterAnimation VictoryPose() {
    return PathfindingCharacterAnimation("ReachedTarget");
  }

  const std::string& GetParameterName() const { return _name; }
  const std::string& GetStateName() const { return _name; }
  bool operator==(const PathfindingCharacterAnimation&) const = default;

 private:
  std::string _name;
};

class IPathfindingCharacterCommand;
using CommandCallback = Delegate<void(const Ref<IPathfindingCharacterCommand>&)>;

/// One step of a character's queue: a straight run, an animation, or an event to raise.
class IPathfindingCharacterCommand : public virtual Object {
 public:
  /// What the move handler calls when the command is over; does nothing unless set.
  virtual const CommandCallback& CommandCompleteCallback() const = 0;
  virtual void SetCommandCompleteCallback(CommandCallback callback) = 0;
  virtual PathfindingCharacterAnimation Animation() const = 0;
  virtual bool IsAnimationCommand() const = 0;
  virtual Core::IntVector2 Target() const = 0;
  virtual Core::IntVector2 Origin() const = 0;
  virtual Core::IntVector2 DirectionVector() const = 0;
  virtual DirectionFlag Direction() const = 0;
  virtual int NumTiles() const = 0;
  virtual bool CanAppend(Core::IntVector2 position) const = 0;
  virtual void Append(Core::IntVector2 position) = 0;

  /// Calls the completion callback.
  void Complete();
};

/// The completion callback of every kind of command. Each kind keeps its own, but all keep it
/// alike, and the move handler reads and sets it only through the contract, so it is written once
/// here rather than three times.
class PathfindingCharacterCommandBase : public IPathfindingCharacterCommand {
 public:
  const CommandCallback& CommandCompleteCallback() const override { return _callback; }
  void SetCommandCompleteCallback(CommandCallback callback) override {
    _callback = std::move(callback);
  }

 private:
  CommandCallback _callback;
};

/// A straight run of cells from its origin.
class PathfindingCharacterMoveCommand final : public PathfindingCharacterCommandBase {
 public:
  explicit PathfindingCharacterMoveCommand(Core::IntVector2 origin) : _origin(origin) {}
  PathfindingCharacterAnimation Animation() const override;
  bool IsAnimationCommand() const override { return false; }
  Core::IntVector2 Target() const override { return _origin + _direction; }
  Core::IntVector2 Origin() const override { return _origin; }
  Core::IntVector2 DirectionVector() const override { return _direction; }
  DirectionFlag Direction() const override;
  int NumTiles() const override;
  bool CanAppend(Core::IntVector2 position) const override;
  void Append(Core::IntVector2 position) override;

 private:
  Core::IntVector2 _origin;
  Core::IntVector2 _direction;
};

class PathfindingCharacterAnimationCommand final : public PathfindingCharacterCommandBase {
 public:
  PathfindingCharacterAnimationCommand(PathfindingCharacterAnimation animation,
                                       Core::IntVector2 origin)
      : _animation(std::move(animation)), _origin(origin) {}
  PathfindingCharacterAnimation Animation() const override { return _animation; }
  bool IsAnimationCommand() const override { return true; }
  Core::IntVector2 Target() const override { return _origin; }
  Core::IntVector2 Origin() const override { return _origin; }
  Core::IntVector2 DirectionVector() const override { return {}; }
  DirectionFlag Direction() const override { return DirectionFlag::None; }
  int NumTiles() const override { return 0; }
  bool CanAppend(Core::IntVector2) const override { return false; }
  void Append(Core::IntVector2) override {}

 private:
  PathfindingCharacterAnimation _animation;
  Core::IntVector2 _origin;
};

/// Ends as soon as it is executed, and its callback raises an event.
class PathfindingCharacterEventRelayCommand final : public PathfindingCharacterCommandBase {
 public:
  PathfindingCharacterEventRelayCommand(Core::IntVector2 origin, CommandCallback callback)
      : _origin(origin) {
    SetCommandCompleteCallback(std::move(callback));
  }
  PathfindingCharacterAnimation Animation() const override {
    return PathfindingCharacterAnimation::Idle();
  }
  bool IsAnimationCommand() const override { return false; }
  Core::IntVector2 Target() const override { return _origin; }
  Core::IntVector2 Origin() const override { return _origin; }
  Core::IntVector2 DirectionVector() const override { return {}; }
  DirectionFlag Direction() const override { return DirectionFlag::None; }
  int NumTiles() const override { return 0; }
  bool CanAppend(Core::IntVector2) const override { return false; }
  void Append(Core::IntVector2) override {}

 private:
  Core::IntVector2 _origin;
};

using CharacterCommandEvent = Multicast<void(const Ref<IPathfindingCharacterController>&,
                                             const Ref<IPathfindingCharacterCommand>&)>;

/// Turns a character's paths into a queue of commands and feeds them, one a frame, to whichever
/// move handler is installed.
class IPathfindingCharacterController : public Core::IDisposable {
 public:
  // The three events are kept here, on the interface, so that every controller raises the same
  // ones; the null controller never raises them, and what listens to it ends its subscription
  // with itself, as every subscription does.
  CharacterCommandEvent CharacterArrivedToTarget;
  CharacterCommandEvent CharacterPathStarted;
  CharacterCommandEvent CharacterPathEnded;

  virtual bool IsInitialized() const = 0;
  virtual bool IsProcessingPath() const = 0;
  virtual int CardIndex() const = 0;
  /// The character's home tile.
  virtual int TileIndex() const = 0;
  virtual void SetMoveHandler(const Ref<IPathfindingCharacterMoveHandler>& moveHandler) = 0;
  virtual void StartMovement(Core::IntVector2 startPosition) = 0;
  virtual void PauseMovement() = 0;
  virtual void ResumeMovement() = 0;
  /// Forwards, or backwards when `endIndex` < `startIndex`.
  virtual void QueuePath(const PathfindingCharacterPath& path, int startIndex, int endIndex) = 0;
  virtual void QueueArrivedToTargetAnimation() = 0;

  /// The whole path.
  void QueuePath(const PathfindingCharacterPath& path);
};

/// Helpers over any controller.
namespace IPathfindingCharacterControllerExtensions {
/// Queues a whole path, from its origin to its end.
inline void QueuePath(IPathfindingCharacterController& controller,
                      const PathfindingCharacterPath& path) {
  controller.QueuePath(path);
}
}  // namespace IPathfindingCharacterControllerExtensions

class PathfindingCharacterController final : public IPathfindingCharacterController {
 public:
  PathfindingCharacterController(
      int cardIndex, int tileIndex,
      Ref<IPathfindingCharacterMoveHandler> moveHandler = NullCharacterMoveHandler::Instance());

  bool IsInitialized() const override { return _isInitialized; }
  bool IsProcessingPath() const override;
  int CardIndex() const override { return _cardIndex; }
  int TileIndex() const override { return _tileIndex; }
  Core::IntVector2 CurrentPosition() const { return _currentPosition; }
  size_t QueuedCommandCount() const { return _pathQueue.size(); }
  void SetMoveHandler(const Ref<IPathfindingCharacterMoveHandler>& moveHandler) override;
  void StartMovement(Core::IntVector2 startPosition) override;
  void PauseMovement() override;
  void ResumeMovement() override;
  using IPathfindingCharacterController::QueuePath;
  void QueuePath(const PathfindingCharacterPath& path, int startIndex, int endIndex) override;
  void QueueArrivedToTargetAnimation() override;
  void Dispose() override;

  /// Starts the next command when the handler can take one. Runs every frame once started.
  void ProcessQueue();

 private:
  void RaisePathStarted(const Ref<IPathfindingCharacterCommand>& command);
  void RaisePathEnded(const Ref<IPathfindingCharacterCommand>& command);
  void RaiseArrived(const Ref<IPathfindingCharacterCommand>& command);
  /// The walker goes with its figure, and the figure can go with its card without its tile being
  /// dismissed first (the room left in mid-walk): a handler that has gone reads as the null one,
  /// which takes no command, so the queue waits for the next figure.
  Ref<IPathfindingCharacterMoveHandler> MoveHandler() const;

  bool _isInitialized = false;
  int _cardIndex;
  int _tileIndex;
  Core::IntVector2 _currentPosition;
  Core::IntVector2 _startPosition;
  std::deque<Ref<IPathfindingCharacterCommand>> _pathQueue;
  Ref<IPathfindingCharacterMoveHandler> _moveHandler;
  /// Counts the disposals: a command that started before one leaves the position alone.
  unsigned _runs = 0;
};

/// Stands in where no character exists.
class NullPathfindingCharacterController final : public IPathfindingCharacterController {
 public:
  static Ref<IPathfindingCharacterController> Instance();
  /// Its events keep no handler: the one shared instance holds no subscriber.
  NullPathfindingCharacterController() {
    CharacterArrivedToTarget.KeepNoHandlers();
    CharacterPathStarted.KeepNoHandlers();
    CharacterPathEnded.KeepNoHandlers();
  }
  bool IsInitialized() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool IsProcessingPath() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  int CardIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int TileIndex() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  void SetMoveHandler(const Ref<IPathfindingCharacterMoveHandler>&) override {
    Core::QzDebug::LogMethod();
  }
  void StartMovement(Core::IntVector2) override { Core::QzDebug::LogMethod(); }
  void PauseMovement() override { Core::QzDebug::LogMethod(); }
  void ResumeMovement() override { Core::QzDebug::LogMethod(); }
  using IPathfindingCharacterController::QueuePath;
  void QueuePath(const PathfindingCharacterPath&, int, int) override { Core::QzDebug::LogMethod(); }
  void QueueArrivedToTargetAnimation() override { Core::QzDebug::LogMethod(); }
  void Dispose() override { Core::QzDebug::LogMethod(); }
};

}  // namespace Tarnix::Game::Pathfinding

/// Hashed by its name, as it compares.
template <>
struct std::hash<Tarnix::Game::Pathfinding::PathfindingCharacterAnimation> {
  size_t operator()(
      const Tarnix::Game::Pathfinding::PathfindingCharacterAnimation& animation) const {
    return std::hash<std::string>{}(animation.GetParameterName());
  }
};
