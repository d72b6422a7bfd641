#pragma once

#include <cstdint>
#include <string>

#include "base/numbers.h"
#include "base/subscription.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/items/i_cell_board_item.h"
#include "game_data/items/item.h"

namespace Tarnix {
class ICellMessage;
}  // namespace Tarnix

namespace Tarnix::CellBoard {

class Cell;

/// A building cell's timing and the price of finishing it at once, read from its record and its
/// item. Times are Unix seconds; the record's start time is the moment the building is done.
class ICellBuildingModel : public virtual Object {
 public:
  virtual Ref<ICellMessage> CellMessage() const = 0;
  virtual Ref<Items::ICellBoardItem> CellBoardItem() const = 0;
  virtual std::string BuildingItemName() const = 0;
  virtual std::string BuildingItemImageName() const = 0;
  virtual int64_t MatureTime() const = 0;
  virtual int64_t BuildStartTime() const = 0;
  /// Negative once it is done.
  virtual int64_t TimeLeft() const = 0;
  virtual int64_t Maturity() const = 0;
  virtual int64_t TimeElapsed() const = 0;
  /// Favor points, from the time left now.
  virtual int FertilizeCost() const = 0;
  virtual bool IsBuilding() const = 0;
  virtual int FertilizeCurrencyMissing() const = 0;
  /// Pays, reports and finishes it; false, doing nothing, when the player can't pay.
  virtual bool FertilizeBuilding() = 0;
};

class CellBuildingModel : public ICellBuildingModel {
 public:
  /// Reads the board's record of the cell; an unknown cell reads as a record of zeros.
  explicit CellBuildingModel(uint64_t cellId);

  Ref<ICellMessage> CellMessage() const override { return _cellMessage; }
  Ref<Items::ICellBoardItem> CellBoardItem() const override { return _cellboardItem; }
  std::string BuildingItemName() const override;
  std::string BuildingItemImageName() const override { return _cellboardItem->Thumbnail(); }
  int64_t MatureTime() const override;
  int64_t BuildStartTime() const override { return SaturatingSubtract(MatureTime(), Maturity()); }
  int64_t TimeLeft() const override;
  int64_t Maturity() const override { return _cellboardItem->BuildMaturity(); }
  int64_t TimeElapsed() const override;
  /// A price below 1 is used as it is; any other shrinks with the time left.
  int FertilizeCost() const override;
  bool IsBuilding() const override { return TimeLeft() > 0; }
  int FertilizeCurrencyMissing() const override;
  bool FertilizeBuilding() override;
  virtual bool CanFertilizeBuilding() const;

 protected:
  void SendFertilizeChangeEvent();

 private:
  void SendFertilizeChangeEvent(int cost);

  Ref<ICellMessage> _cellMessage;
  Ref<Items::ICellBoardItem> _cellboardItem;
  /// The same item as the game's catalogue has it, which names it.
  Ref<Items::IItem> _item;
};

/// Drives a cell's building through the graph "CellBuildingStateMachine": the cell attaches it
/// while its item is being built. Once the item has loaded, or failed to, it tells the graph
/// whether the building goes on or is done; the graph's building state ends it when the time runs
/// out.
class CellBuildingBehaviour : public Behaviour {
 public:
  static constexpr char kBuildingTimerFinished[] = "BuildingTimerFinished";
  static constexpr char kBuildingLoadDone[] = "BuildingLoadDone";

  const Ref<ICellBuildingModel>& CellBuildingModel() const { return _cellBuildingModel; }
  std::string BuildingItemName() const { return _cellBuildingModel->BuildingItemName(); }
  std::string BuildingItemImageName() const { return _cellBuildingModel->BuildingItemImageName(); }
  int64_t MatureTime() const { return _cellBuildingModel->MatureTime(); }
  int64_t BuildStartTime() const { return _cellBuildingModel->BuildStartTime(); }
  int64_t TimeLeft() const { return _cellBuildingModel->TimeLeft(); }
  int64_t Maturity() const { return _cellBuildingModel->Maturity(); }
  int64_t TimeElapsed() const { return _cellBuildingModel->TimeElapsed(); }
  int FertilizeCost() const { return _cellBuildingModel->FertilizeCost(); }
  int FertilizeCurrencyMissing() const { return _cellBuildingModel->FertilizeCurrencyMissing(); }

  /// Finishes it now for favor points; false when the player can't pay.
  bool FertilizeBuilding();
  void FinalizeBuilding();
  /// Takes the graph off the object.
  void CleanupStateMachine();
  int ItemId() const;

  void OnWake() override;
  /// Putting the object away sends the graph back to loading with its parameters as authored: they
  /// are set again when it comes back, so that it counts down again, or stands built.
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  virtual void HandleAwake() {}
  virtual void HandleOnDestroy() {}
  virtual void OnCellItemLoaded();

 public:
  /// The building is done: the graph hears it, the item shows built and the cell is told.
  virtual void FinishBuildingTimer();

 protected:
  virtual Ref<ICellBuildingModel> LoadBuildingModel(uint64_t cellId);
  virtual std::string AnimatorControllerName() const { return "CellBuildingStateMachine"; }
  virtual void SetupBuildingState();
  virtual void SetupFinishBuildingState();

  Ref<Cell> _cell;
  Ref<ICellBuildingModel> _cellBuildingModel;
  Ref<Animator> _animator;

 private:
  Subscription _cellItemLoaded;
  Subscription _cellItemLoadFailed;
  bool _timerFinished = false;
};

/// The base of the building graph's states.
class CellBuildingStateMachineBehaviour : public StateBehaviour {
 public:
  Weak<CellBuildingBehaviour> BuildingBehaviour;
};

/// The building state: ends the building once its time has run out, unless it has been finished
/// already.
class CellBuildingTimerStateMachineBehaviour final : public CellBuildingStateMachineBehaviour {
 public:
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

}  // namespace Tarnix::CellBoard
