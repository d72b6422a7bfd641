#pragma once

#include <string>

#include "base/geometry.h"
#include "base/object.h"

// What a queued board action tells the loot system about itself. The board's change-event
// wrappers implement these; the loot hook of the change-event controller reads them while the
// action is being queued.

namespace Tarnix::Loot {

/// An action that may drop loot.
class ILootDropChangeEvent : public virtual Object {
 public:
  /// Makes the action's draws unique; the server builds the same text to repeat them.
  virtual std::string LootHashPrefix() const = 0;
  /// What item loot rules bind to: the class name of the wrapped record.
  virtual std::string EventName() const = 0;
  /// Where drops are shown, in the world.
  virtual Vector3 DropPosition() const = 0;
};

/// An action on an item, which rules may ask for by item id.
class IItemIdLootConditionChangeEvent : public virtual Object {
 public:
  virtual int ItemId() const = 0;
  virtual int SecondaryItemId() const = 0;
};

class ICraftIdLootConditionChangeEvent : public virtual Object {
 public:
  virtual int CraftId() const = 0;
};

class IGlobalCraftQueueIdLootConditionChangeEvent : public virtual Object {
 public:
  virtual int GlobalCraftQueueId() const = 0;
};

}  // namespace Tarnix::Loot
