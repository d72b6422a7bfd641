#pragma once

#include <cstdint>

#include "base/multicast.h"
#include "base/numbers.h"
#include "base/subscription.h"
#include "engine/animation/animator.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix::CellBoard {
class ProgressBarViewController;
class BoardExpansionFeatureModel;
class IExpansionFeatureDatasource;
class IExpansionFeatureListener;
}  // namespace Tarnix::CellBoard

namespace Tarnix::Expansion {

class ExpansionSignBehaviour;

/// The wrapper of one expansion that isn't complete: it shows the sign while the expansion borders
/// the board, and shows it again whenever an expansion joins the board.
class ExpansionBehaviour : public Behaviour {
 public:
  static void Describe(Fields<ExpansionBehaviour>& fields);

  /// Without a sign template the wrapper removes itself.
  virtual void Setup(int expansionId, Ref<CellBoard::BoardExpansionFeatureModel> model,
                     Ref<CellBoard::IExpansionFeatureListener> listener);
  void OnDestroy() override;
  Ref<IExpansionMessage> ExpansionMessage() const;
  virtual void Reload();
  virtual bool ShouldShowExpansionSign() const;
  virtual Vector3 GetExpansionSignPosition() const { return Vector3(0); }
  const Ref<ExpansionSignBehaviour>& ExpansionSign() const { return _expansionSignInstance; }
  void SetExpansionSignWrapperPrefab(Ref<SceneObject> sign) {
    _expansionSignWrapperPrefab = std::move(sign);
  }

 protected:
  virtual void HandleOnExpansionAdded(int expansionId) { Reload(); }

 private:
  Ref<SceneObject> _expansionSignWrapperPrefab;
  int _expansionId = 0;
  Ref<CellBoard::IExpansionFeatureListener> _listener;
  Ref<CellBoard::BoardExpansionFeatureModel> _model;
  Ref<ExpansionSignBehaviour> _expansionSignInstance;
  Subscription _expansionAdded;
};

/// One expansion as its sign sees it: its times, and paying to finish it early.
class ExpansionModel : public virtual Object {
 public:
  ExpansionModel(Ref<IExpansionMessage> expansion,
                 Ref<CellBoard::IExpansionFeatureDatasource> datasource);

  const Ref<IExpansionMessage>& ExpansionMessage() const { return _expansionMessage; }
  int ExpansionId() const;
  int ItemId() const { return ExpansionId(); }
  const Ref<UserExpansionMessage>& UserExpansion() const { return _userExpansion; }
  int Maturity() const;
  /// The largest time there is while the user hasn't started it.
  int64_t MatureTime() const;
  int64_t ExpansionStartTime() const { return SaturatingSubtract(MatureTime(), Maturity()); }
  int64_t TimeLeft() const;
  int64_t TimeElapsed() const;
  bool ExpansionUnlocked() const;
  bool IsExpansionTimerFinished() const;
  int NumUserExpansions() const;
  int FertilizeCurrencyMissing() const;
  bool IsAdjacentExpansion() const;

  virtual void CleanUp() {}
  virtual int FertilizeCost() const;
  virtual bool CanStartUserExpansion() const { return !_userExpansion; }
  virtual void StartUserExpansion() {}
  virtual void SetupNewUserExpansion() {}
  virtual bool CanFertilizeExpansion() const;
  /// Tells the server, pays the favor points and makes the expansion ripe at once.
  virtual bool FertilizeExpansion();

 private:
  Ref<UserExpansionMessage> _userExpansion;
  Ref<IExpansionMessage> _expansionMessage;
  Ref<CellBoard::IExpansionFeatureDatasource> _datasource;
};

/// The sign over an expansion that borders the board. Its graph, "ExpansionStateMachine", goes
/// from idle to expanding when the expansion is started and on to clean-up when its time is up.
class ExpansionSignBehaviour : public Behaviour {
 public:
  static void Describe(Fields<ExpansionSignBehaviour>& fields);

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnSelected;

  virtual std::string AnimatorControllerName() const { return "ExpansionStateMachine"; }
  void OnDestroy() override;
  virtual void Setup(int expansionId, Ref<CellBoard::IExpansionFeatureDatasource> datasource,
                     Ref<CellBoard::IExpansionFeatureListener> listener);
  virtual void RefreshAnimatorStates();

 protected:
  virtual Ref<Expansion::ExpansionModel> LoadExpansionModel(
      const Ref<CellBoard::IExpansionFeatureDatasource>& datasource);
  virtual void SetUpStartExpansionAnimationState();

 public:
  virtual bool ExpansionFertilize();
  /// The selection is cleared when it can't start.
  bool StartExpansion();
  void FinishExpansionTimer();
  bool IsIdle();
  bool IsExpanding();
  bool IsReadyToCleanup();

  const Ref<Expansion::ExpansionModel>& ExpansionModel() const { return _expansionModel; }
  const Ref<SceneObject>& ExpansionSignArtHolder() const { return _expansionSignArtHolder; }
  const Ref<Animator>& GetAnimator() const { return _animator; }
  int ExpansionId() const { return _expansionId; }
  Ref<IExpansionMessage> ExpansionMessage() const;
  int64_t TimeElapsed() const { return _expansionModel ? _expansionModel->TimeElapsed() : 0; }
  int Maturity() const { return _expansionModel ? _expansionModel->Maturity() : 0; }
  int64_t TimeLeft() const { return _expansionModel ? _expansionModel->TimeLeft() : 0; }
  int FertilizeCost() const { return _expansionModel ? _expansionModel->FertilizeCost() : 0; }
  bool IsExpansionTimerFinished() const {
    return _expansionModel && _expansionModel->IsExpansionTimerFinished();
  }
  Ref<UserExpansionMessage> UserExpansion() const {
    return _expansionModel ? _expansionModel->UserExpansion() : nullptr;
  }
  int FertilizeCurrencyMissing() const {
    return _expansionModel ? _expansionModel->FertilizeCurrencyMissing() : 0;
  }

  /// Putting the object away sends the graph back to idle with its parameters as authored: they
  /// are set again when it comes back.
  void OnEnable() override;

 private:
  bool IsInState(int fullPathHash);

  Ref<Animator> _animator;
  int _expansionId = 0;
  Ref<Expansion::ExpansionModel> _expansionModel;
  Ref<SceneObject> _expansionSignArtHolder;

 public:
  static constexpr int kExpandStateLayer = 0;
  static inline const int kIdleState = Animator::StringToHash("Base Layer.Idle");
  static inline const int kExpandingState = Animator::StringToHash("Base Layer.Expanding");
  static inline const int kReadyToCleanupState = Animator::StringToHash("Base Layer.Cleanup");
  static constexpr char kAnimatorExpansionUnlockedStateName[] = "ExpansionUnlocked";
  static constexpr char kAnimatorExpansionTimerFinishedStateName[] = "ExpansionTimerFinished";

 private:
  Ref<CellBoard::IExpansionFeatureListener> _listener;
  bool _expansionStarted = false;
  bool _timerFinished = false;
};

/// On the states of the sign's graph: the sign that runs it.
class ExpansionStateMachineBehaviour : public StateBehaviour {
 public:
  Weak<ExpansionSignBehaviour> ExpansionBehaviour;
};

/// Covers an expansion's area with construction tiles and a wall piece while it grows.
class ExpansionProgressDisplay : public Behaviour {
 public:
  static constexpr char EXPANSION_GROUND_TILE_PREFAB_NAME[] = "tile_construction";
  static constexpr char EXPANSION_WALL_TILE_PREFAB_NAME[] = "wall_construction";
  static constexpr float kYWallRotation = 90.0f;
  static constexpr float kWallOffset = -0.5f;

  void ShowExpansionBlock(const ExpansionModel& expansionModel, bool showTimer);
  void hideExpansionBlock(const ExpansionModel& expansionModel);
  const Ref<SceneObject>& ExpansionBlock() const { return _expansionBlock; }

  /// The block stands beside the display, not under it, so it goes with the display by hand.
  void OnDestroy() override;

 private:
  void HideBlock();

  Ref<SceneObject> _expansionBlock;
  Ref<CellBoard::ProgressBarViewController> _progressBarViewController;
};

}  // namespace Tarnix::Expansion
