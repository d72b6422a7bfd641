#pragma once

#include <cstdint>
#include <string>

#include "base/multicast.h"
#include "base/object.h"
#include "base/static.h"

namespace Tarnix {
class CellMessage;
class ICellMessage;
class ICraftMessage;
}  // namespace Tarnix

namespace Tarnix::Crafting {

class ICraftModel : public virtual Object {
 public:
  virtual bool StartCraft(int craftId) = 0;
  virtual bool Fertilize() = 0;
  virtual std::string CraftName() = 0;
  virtual int CraftMaturity() = 0;
  virtual int CraftTimeElapsed() = 0;
  virtual int CraftTimeRemaining() = 0;
  virtual int FertilizeCost() = 0;
};

class IHarvestCraftModel : public virtual Object {
 public:
  virtual bool HarvestCraft() = 0;
  virtual int ErrorCode() = 0;
};

class ICollectCraftModel : public virtual Object {
 public:
  virtual bool CollectCraft() = 0;
};

/// What the cell models share: the board's record of the cell, and its current craft.
class CellCraftModelBase : public virtual Object {
 public:
  explicit CellCraftModelBase(uint64_t cellId);

 protected:
  CellMessage& Cell() const;
  /// The record of the craft the cell holds now, read once per craft; empty without a craft.
  Ref<ICraftMessage> CurrentCraft();
  void DropCraft() { _craft = nullptr; }

  Ref<ICellMessage> _cellMessage;

 private:
  Ref<ICraftMessage> _craft;
  int _craftId = 0;
};

/// Starts and speeds up the craft of one crafting cell.
class CraftModel : public CellCraftModelBase, public ICraftModel {
 public:
  /// Cell id and craft id.
  static Multicast<void(uint64_t, int)>& OnCellCraftStarted();

  explicit CraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  bool StartCraft(int craftId) override;
  bool Fertilize() override;
  std::string CraftName() override;
  int CraftMaturity() override;
  int CraftTimeElapsed() override;
  int CraftTimeRemaining() override;
  /// The craft's whole price: a cell's craft is not prorated.
  int FertilizeCost() override;

 protected:
  virtual bool CanStartCraft(int craftId);
  virtual bool CanCellStartCraft();
  virtual bool HasAllPartsForCraft(int craftId);
  /// A cell may start a craft above the player's level.
  virtual bool IsCraftUnlocked(int craftId) { return true; }
  virtual void ChargeForCraft(int craftId);
  virtual void ConsumePartsForCraft(int craftId);
  virtual void SendChangeEventForCraft(int craftId);
  virtual void TrackQuestForCraft(int craftId) {}
  virtual bool CanCellBeFertilized();
  virtual void SendFertilizeChangeEvent();

 private:
  static inline Static<Multicast<void(uint64_t, int)>> _onCellCraftStarted;
};

/// Takes the finished product off a crafting cell.
class HarvestCraftModel : public CellCraftModelBase, public IHarvestCraftModel {
 public:
  /// Cell id, craft id and product item id.
  static Multicast<void(uint64_t, int, int)>& CellHarvested();

  explicit HarvestCraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  bool HarvestCraft() override;
  /// -1 after a refused harvest.
  int ErrorCode() override { return _errorCode; }

 protected:
  virtual bool CanHarvestCraft();
  virtual bool CanCellHarvestCraft();
  /// A product that is a board item kept off the board goes into storage; one that stands on
  /// the board, or that storage can't take, waits on the cell to be collected.
  virtual void StoreProductIfNecessary(int productItemId, int quantity);

 private:
  int _errorCode = 0;

  static inline Static<Multicast<void(uint64_t, int, int)>> _cellHarvested;
};

/// Puts the product waiting on a crafting cell into board storage.
class CollectCraftModel : public CellCraftModelBase, public ICollectCraftModel {
 public:
  /// Cell id and the id of the craft that made the product.
  static Multicast<void(uint64_t, int)>& OnCellCollected();

  explicit CollectCraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  /// False, and the product stays, when there is none or storage can't take it.
  bool CollectCraft() override;

 protected:
  virtual bool CanCollectCraft();

 private:
  static inline Static<Multicast<void(uint64_t, int)>> _onCellCollected;
};

}  // namespace Tarnix::Crafting
