#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/events/qz_event.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "engine/scene/component.h"

namespace Tarnix {
class ItemPartMessage;
}  // namespace Tarnix

namespace Tarnix::Items {
class ICellBoardItem;
}

namespace Tarnix::CellBoard {

class Cell;

/// An item that a storage shows, and the item it comes from.
struct StorageSourceItem {
  int itemId = 0;
  int sourceItemId = 0;
};

/// What screens read of one storage building: counts, its items, discarding, upgrading and buying
/// its parts. This one is neutral: no upgrade, no parts, unlimited upgrade capacity, discarding
/// allowed. Games derive richer ones.
class StorageModel : public virtual Object {
 public:
  /// Undoes what `RegisterStorage` subscribed when it goes.
  class StorageUnsubscriber final : public Object {
   public:
    explicit StorageUnsubscriber(StorageModel& model);
    void Dispose() { _subscriptions.Clear(); }

   private:
    Weak<StorageModel> _model;
    Subscriptions _subscriptions;
  };

  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& OnStorageUpdated();

  StorageModel() = default;
  StorageModel(int storageTypeId, uint64_t cellId, int itemId) {
    SetupModel(storageTypeId, cellId, itemId);
  }

  /// What building or upgrading it takes; none for the neutral model.
  virtual std::vector<Ref<ItemPartMessage>> PartsForUpgrade() const { return {}; }
  virtual int BuyAllCost() const { return 0; }
  virtual bool NeedsParts() const { return false; }
  virtual bool HasUpgrade() const { return false; }
  virtual int UpgradeCapacity() const;
  virtual bool IsDiscardingEnabled() const { return true; }
  virtual int CurrentStorageCount() const;
  virtual std::string GetItemThumbnail(int itemId) const { return ""; }
  virtual std::string GetItemName(int itemId) const { return ""; }
  virtual std::string GetMoreItemThumbnail(int itemId) const { return ""; }
  virtual std::string GetMoreItemName(int itemId) const { return ""; }
  virtual int GetMoreItemId(int itemId) const { return 0; }
  virtual void OnItemListChanged() {}
  virtual void OnStorageChanged() {}
  virtual void SetupModel(int storageTypeId, uint64_t cellId, int itemId);
  virtual bool CanDiscardItem(int itemId, int amount) const;
  virtual void SendDiscardChangeEvent(int itemId, int amount);
  virtual bool BuyAllParts() { return true; }
  virtual int BuyAllPartsCurrencyMissing() const { return 0; }
  virtual bool UpgradeStorage() { return true; }

  int StorageTypeId() const { return _storageTypeId; }
  uint64_t CellId() const { return _cellId; }
  int ItemId() const { return _itemId; }
  int CurrentTotalItemCount() const { return static_cast<int>(_storageItems.size()); }
  int StorageCapacity() const;
  int GetNumberInStorage(int itemId) const;
  int GetItemIdFromIndex(int index) const { return _storageItems.at(index).itemId; }
  /// Tells the server, then takes them out; false when that many aren't stored.
  bool DiscardItem(int itemId, int amount);
  Ref<StorageUnsubscriber> RegisterStorage();
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleOnStorageUpdated() { OnStorageUpdated().Invoke(); }

 private:
  /// What OnStorageUpdated gives. It starts with no handler: raised to nobody, an event does
  /// nothing.
  static inline Static<Core::QzEvent<>> _onStorageUpdated;

 protected:
  std::vector<StorageSourceItem> _storageItems;

 private:
  uint64_t _cellId = 0;
  int _itemId = 0;
  int _storageTypeId = 0;
};

/// A placed storage building: gives board storage the capacity of its type, and holds the model
/// that its screens read.
class StorageCellBehaviour : public Behaviour, public virtual ICTATap {
 public:
  /// None when the cell has no item; a non-storage item switches the behaviour off.
  Ref<Items::ICellBoardItem> ItemInfo();
  /// Its item's subcategory.
  int StorageType();
  int BaseCapacity();
  /// 0 while it is being built; unlimited when its item names no capacity.
  int GetCapacity();
  bool StorageFull();
  const Ref<StorageModel>& Model() const { return _storageModel; }
  /// The cell of its own object, which it needs.
  const Ref<CellBoard::Cell>& Cell() const { return _cell; }

  bool HasUpgrade() const { return _storageModel->HasUpgrade(); }
  bool NeedsParts() const { return _storageModel->NeedsParts(); }
  int CurrentStorageCount() const { return _storageModel->CurrentStorageCount(); }
  int CurrentTotalItemCount() const { return _storageModel->CurrentTotalItemCount(); }
  bool IsDiscardingEnabled() const { return _storageModel->IsDiscardingEnabled(); }
  int BuyAllCost() const { return _storageModel->BuyAllCost(); }
  int UpgradeCapacity() const { return _storageModel->UpgradeCapacity(); }
  bool DiscardItem(int itemId, int amount) { return _storageModel->DiscardItem(itemId, amount); }
  bool BuyAllParts() { return _storageModel->BuyAllParts(); }
  int BuyAllPartsCurrencyMissing() const { return _storageModel->BuyAllPartsCurrencyMissing(); }
  bool UpgradeStorage() { return _storageModel->UpgradeStorage(); }
  int GetNumberInStorage(int itemId) const { return _storageModel->GetNumberInStorage(itemId); }
  int GetItemIdFromIndex(int index) const { return _storageModel->GetItemIdFromIndex(index); }
  std::vector<Ref<ItemPartMessage>> PartsForUpgrade() const {
    return _storageModel->PartsForUpgrade();
  }
  std::string GetItemThumbnail(int itemId) const { return _storageModel->GetItemThumbnail(itemId); }
  std::string GetItemName(int itemId) const { return _storageModel->GetItemName(itemId); }
  std::string GetMoreItemThumbnail(int itemId) const {
    return _storageModel->GetMoreItemThumbnail(itemId);
  }
  std::string GetMoreItemName(int itemId) const { return _storageModel->GetMoreItemName(itemId); }
  int GetMoreItemId(int itemId) const { return _storageModel->GetMoreItemId(itemId); }

  /// A tap on its call to action; nothing by default.
  void OnCTATap() override {}
  virtual bool CanBeUpgraded() const;
  /// Its object's call to action, added when missing.
  Ref<CTATappableBehaviour> CTA();
  void ShowCTA(const std::string& ctaStateName, Ref<ICTATap> del);
  void HideCTA();

  void OnWake() override;
  void OnDestroy() override;

 protected:
  /// Where derived behaviours refresh their views.
  virtual void HandleSetup() {}
  virtual Ref<StorageModel> LoadStorageModel();

 private:
  /// Heard from every storage model's update: the views are set up again.
  void OnStorageUpdated() { HandleSetup(); }
  void HandleCellItemLoaded(CellBoard::Cell& cell);

  Ref<StorageModel::StorageUnsubscriber> _storageModelUnsubscriber;
  Ref<StorageModel> _storageModel;
  Ref<SceneObject> _pantryWaypoint;
  Ref<CellBoard::Cell> _cell;
  Ref<CTATappableBehaviour> _cta;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::CellBoard
