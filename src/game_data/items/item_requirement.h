#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "game_data/items/item_factory.h"
#include "protocol/messages/core/item_requirement.gen.h"

namespace Tarnix::Core {

/// "Deliver so many of this item": a view that writes progress back into the record it shares.
class ItemRequirement final : public Object {
 public:
  explicit ItemRequirement(Ref<ItemRequirementMessage> message) : _data(std::move(message)) {}

  int ItemId() const { return _data->itemId; }
  int GetRequiredCount() const { return _data->requiredCount; }
  int GetFulfilledCount() const { return _data->fulfilledCount; }
  bool IsFulfilled() const { return GetFulfilledCount() >= GetRequiredCount(); }

  /// Takes as many as are still needed, and returns the rest. It never takes any back: not from
  /// a requirement filled past its need, nor for a count below zero.
  int Fulfill(int count) {
    // Counted wide: the need and what has been given are the server's, and may lie far apart.
    const int64_t missing = int64_t{GetRequiredCount()} - GetFulfilledCount();
    const int taken = static_cast<int>(std::clamp<int64_t>(missing, 0, std::max(count, 0)));
    _data->fulfilledCount += taken;
    return count - taken;
  }

  // Empty for an item that the catalogue lacks: the board's items have no null object.
  std::string Thumbnail() const {
    const auto item = Items::ItemFactory::LoadById<Items::ICellBoardItem>(ItemId());
    return item ? item->Thumbnail() : std::string();
  }
  std::string Name() const {
    const auto item = Items::ItemFactory::LoadById<Items::IItem>(ItemId());
    return item ? item->Name() : std::string();
  }

 private:
  Ref<ItemRequirementMessage> _data;
};

}  // namespace Tarnix::Core
