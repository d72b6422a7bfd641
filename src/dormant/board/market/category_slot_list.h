#pragma once

#include <vector>

#include "base/errors.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/board/market.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix::Market {

/// The market's slots by slot id, each read as a `T`. It keeps nothing of its own: every call
/// reads the model's current map.
template <class T, class S>
class BaseCategorySlotList : public Core::GameContextModel<CategorySlotDictionaryMessage, S> {
 public:
  /// The id must be present, and its record a `T`.
  Ref<T> Item(int categorySlotId) const {
    const Ref<ProtobufMessage>& record = Map().At(categorySlotId);
    const Ref<T> slot = As<T>(record);
    if (record && !slot) throw InvalidCastError("The category slot is of another record type.");
    return slot;
  }

  bool ContainsKey(int categorySlotId) const { return Map().Contains(categorySlotId); }

  /// The slot stored under that key, not at that position; empty when the key is absent.
  Ref<T> LoadByIndex(int categoryIndex) const { return As<T>(Map().GetOr(categoryIndex)); }

  /// Appends every slot in map order; a record that isn't a `T` is appended empty.
  void CopyCategorySlotsToList(std::vector<Ref<T>>& list) const {
    for (const auto& [id, record] : Map()) list.push_back(As<T>(record));
  }

  std::vector<Ref<T>> CategorySlots() const {
    std::vector<Ref<T>> slots;
    CopyCategorySlotsToList(slots);
    return slots;
  }

 private:
  const OrderedMap<int32_t, Ref<ProtobufMessage>>& Map() const {
    static const OrderedMap<int32_t, Ref<ProtobufMessage>> kNone;
    const auto& data = this->Data();
    return data ? data->data : kNone;
  }
};

/// Nothing registers it with the game context: it holds no slots in this game.
class CategorySlotList final : public BaseCategorySlotList<ICategorySlotMessage, CategorySlotList> {
};

}  // namespace Tarnix::Market
