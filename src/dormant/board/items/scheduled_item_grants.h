#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/numbers.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/change_events/items/scheduled_item_events.gen.h"
#include "protocol/messages/core/item.gen.h"
#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/item_grant.gen.h"

// A grant schedule promises items at thresholds: under a schedule key, each threshold lists what
// it grants. The player's record says what was granted so far. A manager for one kind of progress
// settles what is still owed for the thresholds it has reached, puts those items into the board's
// storage, records and reports them. The game registers neither model and has no such manager.

namespace Tarnix::Items {

class ItemGrantSchedules final
    : public Core::GameContextModel<ItemGrantSchedulesMessage, ItemGrantSchedules> {
 public:
  static constexpr char ITEM_GRANT_SCHEDULES_GAME_CONTEXT_MODEL_KEY[] = "ItemGrantSchedules";

  const Ref<ItemGrantSchedulesMessage>& GetSchedules() const { return Data(); }
  /// Empty when there is none.
  Ref<ItemGrantScheduleMessage> GetScheduleForKey(const std::string& scheduleKey) const;
  virtual void RefreshItemGrantSchedules() {}

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  Subscription _gameContextUpdated;
};

class UserScheduledItemGrantList final
    : public Core::GameContextModel<UserScheduledItemGrantsMessage, UserScheduledItemGrantList> {
 public:
  static constexpr char USER_SCHEDULED_ITEM_GRANT_GAME_CONTEXT_MODEL_KEY[] =
      "UserScheduledItemGrant";

  /// Item id to quantity granted. The buffer is shared: the next call refills it.
  const OrderedMap<int, int>& GetGrantedItemsForScheduleAtThreshold(const std::string& scheduleKey,
                                                                    int thresholdId);
  /// Records a grant in the player's record at once; the server hears of it from the change event.
  void AddItemGrant(const std::string& scheduleKey, int thresholdId, int itemId, int quantity);
  /// Whether every item of the threshold was granted in full. The answer is kept until the next
  /// update of the player's record, and a grant recorded here answers yes at once.
  bool HasThresholdBeenGranted(const std::string& scheduleKey, int thresholdId);
  virtual void RefreshUserScheduledItemGrants() {
    _grantedThresholdMap.Clear();
    _lastGranted = {};
  }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  Ref<UserScheduledItemGrantPerThresholdMessage> FindThreshold(const std::string& scheduleKey,
                                                               int thresholdId) const;
  /// The first entry of the threshold's record for the item, or none.
  Ref<ItemQuantityMessage> FirstGrantOf(
      const Ref<UserScheduledItemGrantPerThresholdMessage>& threshold, int itemId);

  /// Where each item first stands in the record of the threshold granted at last. A settling
  /// grants threshold by threshold, so a schedule of many items from a reply is recorded in time
  /// with its length, where each grant looked for its item through every entry before it.
  struct GrantPositions {
    Ref<UserScheduledItemGrantPerThresholdMessage> record;
    size_t indexed = 0;  // the entries of the record looked at so far
    OrderedMap<int, size_t> firstOf;
  };

  OrderedMap<std::string, OrderedMap<int, bool>> _grantedThresholdMap;
  OrderedMap<int, int> _cachedGratedItemQuantities;
  GrantPositions _lastGranted;
  Subscription _gameContextUpdated;
};

/// Settles a schedule's reached thresholds after every update of either model. `S` is the
/// concrete manager; it says which thresholds are reached.
/// Hears what a settling granted: item id to quantity.
using ItemGrantedCallback = Core::QzEvent<const OrderedMap<int, int>&>;

template <class S>
class ScheduledItemGrantsManager : public Core::Singleton<S> {
 public:
  /// Item id to quantity, for each settling that granted something. It starts with no handler:
  /// raised to nobody, an event does nothing.
  static ItemGrantedCallback& OnItemsGranted() { return *_onItemsGranted; }

  void OnWake() override {
    _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
        Bind(this, &ScheduledItemGrantsManager::HandleGameContextUpdated));
    HandleAwake();
  }

  void OnDestroy() override {
    HandleOnDestroy();
    _gameContextUpdated.Reset();
    Core::Singleton<S>::OnDestroy();
  }

  void RecalculateItemsToGrant() {
    const Ref<ItemGrantSchedulesMessage>& schedules =
        ItemGrantSchedules::Instance()->GetSchedules();
    if (!schedules) return;
    std::vector<std::string> keys;
    for (const auto& [key, schedule] : schedules->data) keys.push_back(key);
    for (const std::string& key : keys) RecalculateItemsToGrantForSchedule(key);
  }

  void RecalculateItemsToGrantForSchedule(const std::string& scheduleKey) {
    const Ref<ItemGrantScheduleMessage> schedule =
        ItemGrantSchedules::Instance()->GetScheduleForKey(scheduleKey);
    if (!schedule) return;
    const std::vector<int> thresholds = GetRecalculatedThresholdsToGrantForSchedule(scheduleKey);
    if (thresholds.empty()) return;
    OrderedMap<int, int> grantedItems;
    const Ref<UserScheduledItemGrantList> record = UserScheduledItemGrantList::Instance();
    for (const int thresholdId : thresholds) {
      // Read once, before any grant at this threshold.
      const OrderedMap<int, int> granted =
          record->GetGrantedItemsForScheduleAtThreshold(scheduleKey, thresholdId);
      const Ref<ItemGrantsAtThresholdMessage> threshold = schedule->data.GetOr(thresholdId);
      if (!threshold) continue;
      for (const Ref<ItemQuantityMessage>& item : threshold->itemsToGrant) {
        const int* already = granted.Find(item->itemId);
        // Worked out wide: a record and a schedule far apart would wrap round to nothing owed.
        const int owed =
            already ? SaturateToInt(std::max<int64_t>(0, int64_t{item->quantity} - *already))
                    : item->quantity;
        if (owed > 0) {
          ProcessGrantItemQuantityForScheduleAtThreshold(item->itemId, owed, scheduleKey,
                                                         thresholdId, grantedItems);
        }
      }
    }
    // A listener that fails is reported, and neither the others nor the next schedules wait on it.
    if (grantedItems.size() > 0) {
      OnItemsGranted().InvokeEach(
          [](const std::exception& error) {
            Log::Exception(error, "a listener of the scheduled grants");
          },
          grantedItems);
    }
  }

  void ProcessGrantItemQuantityForScheduleAtThreshold(int itemId, int quantity,
                                                      const std::string& scheduleKey,
                                                      int thresholdId,
                                                      OrderedMap<int, int>& grantedItems) {
    if (!CellBoard::BoardStorageManager::Instance()->StoreBoardItem(itemId, quantity, false, true))
      return;
    UserScheduledItemGrantList::Instance()->AddItemGrant(scheduleKey, thresholdId, itemId,
                                                         quantity);
    SendGrantScheduledItemChangeEvent(scheduleKey, thresholdId, itemId, quantity);
    grantedItems[itemId] = SaturateToInt(int64_t{grantedItems.GetOr(itemId, 0)} + quantity);
  }

 protected:
  virtual void HandleAwake() {}
  virtual void HandleOnDestroy() {}
  /// The thresholds to settle now, in order.
  virtual std::vector<int> GetRecalculatedThresholdsToGrantForSchedule(
      const std::string& scheduleKey) {
    return {};
  }
  virtual void SendGrantScheduledItemChangeEvent(const std::string& scheduleKey, int thresholdId,
                                                 int itemId, int quantity) {
    Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
        New<GrantScheduledItemChangeEventMessage>(scheduleKey, thresholdId, itemId, quantity));
  }

 private:
  /// What OnItemsGranted gives, one for each kind of manager.
  static inline Static<ItemGrantedCallback> _onItemsGranted;
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
    if (updatedKeys.Contains(ItemGrantSchedules::ITEM_GRANT_SCHEDULES_GAME_CONTEXT_MODEL_KEY) ||
        updatedKeys.Contains(
            UserScheduledItemGrantList::USER_SCHEDULED_ITEM_GRANT_GAME_CONTEXT_MODEL_KEY)) {
      RecalculateItemsToGrant();
    }
  }

  Subscription _gameContextUpdated;
};

/// Entity records by entity id, each read as an `S`. Nothing registers one in this game.
template <class T, class S>
class BaseEntityList : public Core::GameContextModel<EntityDictionaryMessage, T> {
 public:
  /// The id must be present.
  Ref<S> operator[](int entityId) const { return As<S>(Map().At(entityId)); }
  bool ContainsKey(int entityId) const { return Map().Contains(entityId); }
  /// Empty when the id is absent.
  Ref<S> LoadById(int entityId) const { return As<S>(Map().GetOr(entityId)); }
  /// The dictionary's records as they stand, each read as an `S`: a walk begun later shows what
  /// was added since. It holds the dictionary, so a walk that outlasts a new record from the
  /// server goes on over the one it began with.
  class EntityValues {
   public:
    class iterator {
     public:
      using value_type = Ref<S>;
      using difference_type = std::ptrdiff_t;

      iterator() = default;
      explicit iterator(OrderedMap<int32_t, Ref<ProtobufMessage>>::const_iterator at) : _at(at) {}
      Ref<S> operator*() const { return As<S>(_at->second); }
      iterator& operator++() {
        ++_at;
        return *this;
      }
      iterator operator++(int) {
        iterator before = *this;
        ++_at;
        return before;
      }
      bool operator==(const iterator&) const = default;

     private:
      OrderedMap<int32_t, Ref<ProtobufMessage>>::const_iterator _at;
    };

    explicit EntityValues(Ref<EntityDictionaryMessage> dictionary)
        : _dictionary(std::move(dictionary)) {}
    iterator begin() const {
      return _dictionary ? iterator(std::as_const(_dictionary->data).begin()) : iterator();
    }
    iterator end() const { return {}; }

   private:
    Ref<EntityDictionaryMessage> _dictionary;
  };
  EntityValues Entities() const { return EntityValues(this->Data()); }

 private:
  const OrderedMap<int32_t, Ref<ProtobufMessage>>& Map() const {
    static const OrderedMap<int32_t, Ref<ProtobufMessage>> kNone;
    const auto& data = this->Data();
    return data ? data->data : kNone;
  }
};

}  // namespace Tarnix::Items
