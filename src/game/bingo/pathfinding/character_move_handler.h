#pragma once

#include "base/object.h"
#include "core/debug/qz_debug.h"
#include "core/math/int_vector2.h"

namespace Tarnix::Game::Pathfinding {

class IPathfindingCharacterCommand;

/// Carries out a character controller's commands: the walker on screen, or a stand-in that holds
/// them back while the character isn't shown.
class IPathfindingCharacterMoveHandler : public virtual Object {
 public:
  virtual bool IsProcessingCommand() const = 0;
  virtual bool CanExecuteCommand() const = 0;
  virtual Core::IntVector2 StartPosition() const = 0;
  virtual void SetStartPosition(Core::IntVector2 position) = 0;
  virtual void ExecuteCommand(const Ref<IPathfindingCharacterCommand>& command) = 0;
  /// The offset from the start, in cells.
  virtual Core::IntVector2 PauseMovement() = 0;
  virtual void ResumeMovement(Core::IntVector2 offset) = 0;
};

/// What a controller is born with: it takes no command.
class NullCharacterMoveHandler final : public IPathfindingCharacterMoveHandler {
 public:
  static Ref<IPathfindingCharacterMoveHandler> Instance();
  bool IsProcessingCommand() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool CanExecuteCommand() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  Core::IntVector2 StartPosition() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  void SetStartPosition(Core::IntVector2) override { Core::QzDebug::LogMethod(); }
  void ExecuteCommand(const Ref<IPathfindingCharacterCommand>&) override {
    Core::QzDebug::LogMethod();
  }
  Core::IntVector2 PauseMovement() override {
    Core::QzDebug::LogMethod();
    return {};
  }
  void ResumeMovement(Core::IntVector2) override { Core::QzDebug::LogMethod(); }
};

/// Takes no command from a controller either; one handed to it ends at once.
class OffscreenCharacterMoveHandler final : public IPathfindingCharacterMoveHandler {
 public:
  explicit OffscreenCharacterMoveHandler(bool takesCommands = false)
      : _takesCommands(takesCommands) {}
  static Ref<IPathfindingCharacterMoveHandler> Instance();
  /// For a figure that couldn't be made while its tile is shown: it takes every command and ends
  /// it at once, so that the character walks and arrives unseen, and its card is won as if seen.
  static Ref<IPathfindingCharacterMoveHandler> Unseen();
  bool IsProcessingCommand() const override { return false; }
  bool CanExecuteCommand() const override { return _takesCommands; }
  Core::IntVector2 StartPosition() const override { return _startPosition; }
  void SetStartPosition(Core::IntVector2 position) override { _startPosition = position; }
  void ExecuteCommand(const Ref<IPathfindingCharacterCommand>& command) override;
  Core::IntVector2 PauseMovement() override { return {}; }
  void ResumeMovement(Core::IntVector2) override {}

 private:
  bool _takesCommands;
  Core::IntVector2 _startPosition;
};

}  // namespace Tarnix::Game::Pathfinding
