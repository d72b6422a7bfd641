#pragma once

#include <string>

#include "base/object.h"

// TODO(items): the catalogue, and the rest of these classes. Until then no item exists.

namespace Tarnix::Core {

class IItem : public virtual Object {
 public:
  virtual std::string Name() const = 0;
};

class ICellBoardItem : public virtual IItem {
 public:
  virtual int Category() const = 0;
  virtual int SubCategory() const = 0;
  virtual std::string Thumbnail() const = 0;
};

/// Finds the catalogue's records.
class ItemFactory {
 public:
  template <class T>
  static Ref<T> LoadById(int itemId) {
    return nullptr;
  }
};

/// Knows which item is the next level of which.
class ItemUpgradeManager final : public Object {
 public:
  static Ref<ItemUpgradeManager> Instance() { return New<ItemUpgradeManager>(); }

  /// 0 when there is none.
  int NextLevelItemId(int itemId) const { return 0; }
};

}  // namespace Tarnix::Core
