#pragma once

#include "core/lifecycle/managed_singleton.h"
#include "protocol/messages/board/craft.gen.h"
#include "protocol/messages/board/record_interfaces.h"

namespace Tarnix::CellBoard {

// TODO(room-building): the model itself. Until then there are no crafts.
class CraftList final : public Core::ManagedSingleton<CraftList> {
 public:
  Ref<ICraftMessage> LoadById(int craftId) const { return nullptr; }
};

namespace CraftMessageExtensions {

/// What the user's list of unlocked things calls it.
inline std::string GetCraftKey(const CraftMessage& craft) {
  return "craft" + std::to_string(craft.craftId);
}

}  // namespace CraftMessageExtensions
}  // namespace Tarnix::CellBoard
