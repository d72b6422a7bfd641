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

/// The board's record of one crafting cell, which each of its three models holds: the models act on
/// the board's own record, and this is that one field and how they read it, written once.
class CellCraftModelBase : public virtual Object {
 public:
  explicit CellCraftModelBase(uint64_t cellId);

 protected:
  CellMessage& Cell() const;

  Ref<ICellMessage> _cellMessage;
};

/// The record of the craft that a cell holds now, read once for each craft: the start and the
/// harvest models keep one each, the collect model none.
class CurrentCraftRecord {
 public:
  /// Empty without a craft.
  Ref<ICraftMessage> Of(const CellMessage& cell);
  void Drop() { _craft = nullptr; }

 private:
  Ref<ICraftMessage> _craft;
  int _craftId = 0;
};

/// Starts and speeds up the craft of one crafting cell.
class CraftModel : public CellCraftModelBase, public ICraftModel {
 public:
  /// Cell id and craft id. It starts with no handler: called to nobody, it does nothing.
  static Multicast<void(uint64_t, int)>& OnCellCraftStarted();

  explicit CraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  // What a model of another kind may replace, in the order of their slots.
 protected:
  virtual bool CanStartCraft(int craftId);
  virtual bool CanCellStartCraft();
  virtual bool HasAllPartsForCraft(int craftId);
  /// A cell may start a craft above the player's level.
  virtual bool IsCraftUnlocked(int craftId) { return true; }

 public:
  bool StartCraft(int craftId) override;

 protected:
  virtual void ChargeForCraft(int craftId);
  virtual void ConsumePartsForCraft(int craftId);
  virtual void SendChangeEventForCraft(int craftId);
  virtual void TrackQuestForCraft(int craftId) {}

 public:
  bool Fertilize() override;

 protected:
  virtual bool CanCellBeFertilized();
  virtual void SendFertilizeChangeEvent();

 public:
  std::string CraftName() override;
  /// The craft's whole price: a cell's craft is not prorated.
  int FertilizeCost() override;
  int CraftMaturity() override;
  int CraftTimeElapsed() override;
  int CraftTimeRemaining() override;

 private:
  Ref<ICraftMessage> CurrentCraft() { return _craft.Of(Cell()); }

  CurrentCraftRecord _craft;

  static inline Static<Multicast<void(uint64_t, int)>> _onCellCraftStarted;
};

/// Takes the finished product off a crafting cell.
class HarvestCraftModel : public CellCraftModelBase, public IHarvestCraftModel {
 public:
  /// Cell id, craft id and product item id. It starts with no handler: called to nobody, it does
  /// nothing.
  static Multicast<void(uint64_t, int, int)>& CellHarvested();

  explicit HarvestCraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  // What a model of another kind may replace, in the order of their slots.
 protected:
  virtual bool CanHarvestCraft();
  virtual bool CanCellHarvestCraft();

 public:
  bool HarvestCraft() override;
  /// -1 after a refused harvest.
  int ErrorCode() override { return _errorCode; }

 protected:
  /// A product that is a board item kept off the board goes into storage; one that stands on
  /// the board, or that storage can't take, waits on the cell to be collected.
  virtual void StoreProductIfNecessary(int productItemId, int quantity);

 private:
  CurrentCraftRecord _craft;
  int _errorCode = 0;

  static inline Static<Multicast<void(uint64_t, int, int)>> _cellHarvested;
};

/// Puts the product waiting on a crafting cell into board storage.
class CollectCraftModel : public CellCraftModelBase, public ICollectCraftModel {
 public:
  /// Cell id and the id of the craft that made the product. It starts with no handler: called to
  /// nobody, it does nothing.
  static Multicast<void(uint64_t, int)>& OnCellCollected();

  explicit CollectCraftModel(uint64_t cellId) : CellCraftModelBase(cellId) {}

  // What a model of another kind may replace, in the order of their slots.
 protected:
  virtual bool CanCollectCraft();

 public:
  /// False, and the product stays, when there is none or storage can't take it.
  bool CollectCraft() override;

 private:
  static inline Static<Multicast<void(uint64_t, int)>> _onCellCollected;
};

}  // namespace Tarnix::Crafting
