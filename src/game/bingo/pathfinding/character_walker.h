#pragma once

#include <optional>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/pathfinding/character_move_handler.h"
#include "game_data/navigation/animator_wrapper.h"
#include "ui/forward.h"

namespace Tarnix::Game::Pathfinding {

/// The character on screen: walks each straight run in one tween cycle and plays its arrival.
/// A walk or animation that never reports its end is ended by the time-out.
class PathfindingCharacterMoveHandlingBehaviour final : public Behaviour,
                                                        public IPathfindingCharacterMoveHandler {
 public:
  static constexpr float kDefaultXDistancePerCell = 1.08f;
  static constexpr float kDefaultYDistancePerCell = 1.05f;

  static void Describe(Fields<PathfindingCharacterMoveHandlingBehaviour>& fields);

  bool IsProcessingCommand() const override { return static_cast<bool>(_currentCommand); }
  bool CanExecuteCommand() const override;
  Core::IntVector2 StartPosition() const override { return _startPosition; }
  void SetStartPosition(Core::IntVector2 position) override { _startPosition = position; }
  void ExecuteCommand(const Ref<IPathfindingCharacterCommand>& command) override;
  Core::IntVector2 PauseMovement() override;
  void ResumeMovement(Core::IntVector2 offset) override;

  float DistanceX() const { return _distanceX; }
  float DistanceY() const { return _distanceY; }

 private:
  void OnWake() override;
  void OnDestroy() override;
  void ResetWalkingParameters();
  void Walk(const Ref<IPathfindingCharacterCommand>& command);
  void EndWalk();
  void PlayAnimation(const Ref<IPathfindingCharacterCommand>& command);
  void EndAnimation();
  void StartTimeOut();
  void StopTimeOut();
  void HandleTimeOut(bool stopped);
  void MoveBy(Core::IntVector2 cells, bool jump);

  Ref<UI::TweenController> _tweenController;
  Ref<UI::TweenTranslationPoints> _translationTween;
  Ref<Animator> _animator;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;
  Ref<Shared::Core::Utils::QuadGridLayoutGroupSettings> _gridLayoutSettings;
  /// A card's own cell pitch, for a figure placed on a tile rather than in a grid.
  std::optional<Vector2> _distancePerCell;
  Ref<IPathfindingCharacterCommand> _currentCommand;
  Core::IntVector2 _currentOffset;
  Ref<Core::CoroutineHelper> _timeOut;
  bool _paused = false;
  bool _destroyed = false;
  AnimatorWrapper _animatorWrapper;
  Core::IntVector2 _startPosition;
  float _distanceX = kDefaultXDistancePerCell;
  float _distanceY = kDefaultYDistancePerCell;
};

}  // namespace Tarnix::Game::Pathfinding
