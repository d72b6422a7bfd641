#pragma once

#include <cstdint>
#include <string>

#include "base/multicast.h"
#include "dormant/board/crafting/craft_models.h"
#include "engine/animation/animator.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix {
class CellMessage;
class ICellMessage;
}  // namespace Tarnix

namespace Tarnix::CellBoard {
class Cell;
}

namespace Tarnix::Crafting {

/// A board cell that makes one craft at a time. It binds the cell's record to the crafting models
/// and to the graph "CraftStateMachine", whose states turn taps into harvests and collects and
/// notice when a craft has matured.
class CraftCellBehaviour : public Behaviour {
 public:
  static constexpr int kCraftStateLayer = 0;
  static constexpr char kCraftIdParameter[] = "CraftId";
  static constexpr char kSecondaryItemIdParameter[] = "SecondaryItemId";
  static constexpr char kCraftMaturityReachedParameter[] = "CraftMaturityReached";
  static inline const int kIdleState = Animator::StringToHash("Base Layer.Idle");
  static inline const int kCraftingState = Animator::StringToHash("Base Layer.Crafting");
  static inline const int kReadyToCollectHarvestState =
      Animator::StringToHash("Base Layer.ReadyToHarvest");
  static inline const int kReadyToCollectState =
      Animator::StringToHash("Base Layer.ReadyToCollect");

  static void Describe(Fields<CraftCellBehaviour>& fields);

  // The operations that a kind of crafting cell may override, in the order of their slots: how the
  // cell is set up and taken down, then its state tests and its actions.
 protected:
  virtual std::string AnimatorControllerName() const { return "CraftStateMachine"; }
  virtual void HandleOnAwake();
  virtual void HandleOnDestroy();
  virtual Ref<ICraftModel> LoadCraftModel(uint64_t cellId);
  virtual Ref<IHarvestCraftModel> LoadHarvestCraftModel(uint64_t cellId);
  virtual Ref<ICollectCraftModel> LoadCollectCraftModel(uint64_t cellId);
  virtual void SetupStateMachine();

 public:
  virtual bool IsCrafting() const { return IsCurrentState(kCraftingState); }
  virtual bool IsReadyToHarvest() const { return IsCurrentState(kReadyToCollectHarvestState); }
  virtual bool StartCraft(int craftId);
  virtual bool Fertilize();
  virtual bool HarvestCraft();
  virtual bool CollectCraft();

  bool IsIdle() const { return IsCurrentState(kIdleState); }
  bool IsReadyToCollect() const { return IsCurrentState(kReadyToCollectState); }
  /// False without a graph.
  bool IsCurrentState(int stateHash) const;
  void CleanupStateMachine();

  int64_t CraftTimeRemaining() const { return CraftModel->CraftTimeRemaining(); }
  int64_t CraftTimeElapsed() const { return CraftModel->CraftTimeElapsed(); }
  int64_t CraftMaturity() const { return CraftModel->CraftMaturity(); }
  int FertilizeCost() const { return CraftModel->FertilizeCost(); }
  int CraftId() const;
  int SecondaryItemId() const;

  /// Called when the cell is tapped; the ready states add to it while they last.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnSelected;
  Ref<CellBoard::Cell> Cell;
  Ref<ICellMessage> CellMessage;
  Ref<ICraftModel> CraftModel;
  Ref<IHarvestCraftModel> HarvestModel;
  Ref<ICollectCraftModel> CollectModel;

  void OnObjectTapEnded();
  void OnWake() override;
  /// Putting the object away sends the graph back to its first state with its parameters as
  /// authored: they are set from the record again when it comes back.
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  Ref<Animator> _animator;

 private:
  void SetParametersFromTheRecord();
};

/// The base of the craft graph's states.
class CraftStateMachineBehaviour : public StateBehaviour {
 public:
  Weak<CraftCellBehaviour> CraftCellBehaviour;
  Ref<CellBoard::Cell> Cell() const;
  Ref<SceneObject> CellCenter() const;
};

class CraftIdleState final : public CraftStateMachineBehaviour {};

/// Raises the maturity flag once the craft's time is over.
class CraftCraftingState final : public CraftStateMachineBehaviour {
 public:
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

/// A state in which a tap on the crafting cell does something, for as long as the state lasts. A
/// graph sent back to its first state, as when its object is put away, leaves its state unheard,
/// so a tap acts only while the graph is still in it.
class CraftTapState : public CraftStateMachineBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnDestroy() override;

 protected:
  virtual void OnCraftCellSelected() = 0;

 private:
  void HandleSelected();

  Subscription _selected;
  int _stateHash = 0;
};

/// A tap harvests while it lasts.
class CraftReadyToHarvestState : public CraftTapState {
 protected:
  void OnCraftCellSelected() override;
};

/// A tap collects while it lasts.
class CraftReadyToCollectState : public CraftTapState {
 protected:
  void OnCraftCellSelected() override;
};

}  // namespace Tarnix::Crafting
