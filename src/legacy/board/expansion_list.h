#pragma once

#include "core/lifecycle/managed_singleton.h"
#include "core/math/int_rect.h"
#include "protocol/messages/board/cell_board.gen.h"
#include "protocol/messages/board/record_interfaces.h"

namespace Tarnix::CellBoard {

// TODO(room-building): the model itself. Until then there are no expansions.
class SharedExpansionList final : public Core::ManagedSingleton<SharedExpansionList> {
 public:
  Ref<IExpansionMessage> GetExpansionById(int expansionId) const { return nullptr; }
};

namespace ExpansionMessageExtensions {

/// What the user's list of unlocked things calls it.
inline std::string GetExpansionKey(const ExpansionMessage& expansion) {
  return "expansion" + std::to_string(expansion.expansionId);
}

/// In the scene, each value rounded.
Core::IntRect GetIntBoundingRect(const ExpansionMessage& expansion);

}  // namespace ExpansionMessageExtensions

namespace UserExpansionMessageExtensions {

/// Its time is up, by the server's clock.
bool IsMature(const UserExpansionMessage& expansion);
/// Mature, and clicked.
bool IsComplete(const UserExpansionMessage& expansion);

}  // namespace UserExpansionMessageExtensions
}  // namespace Tarnix::CellBoard
