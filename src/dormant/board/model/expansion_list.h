#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "client/context/game_context_model.h"
#include "core/math/int_rect.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix::CellBoard {

/// Bits of an expansion's `flags`.
enum ExpansionFlags : int32_t {
  FLAG_NONE = 0,
  FLAG_DISABLED = 1,
  FLAG_LOCKED = 2,
  FLAG_BORDERED = 4,
  FLAG_LOCKED_BY_QUEST = 8,
  FLAG_HAS_SIGN = 16,
  FLAG_NEVER_HAS_SIGN = 32,
  FLAG_OUTSIDE_BOUNDS = 64,
};

/// The expansions that the server defines, by id; records of the class that the game chose.
template <class TExpansionMessage, class TSingleton>
class ExpansionList : public Core::GameContextModel<ExpansionDictionaryMessage, TSingleton> {
 public:
  /// In the record's order; none while no data has come.
  std::vector<Ref<TExpansionMessage>> Expansions() const {
    std::vector<Ref<TExpansionMessage>> expansions;
    if (!this->Data()) return expansions;
    for (const auto& [expansionId, expansion] : this->Data()->data) {
      if (Ref<TExpansionMessage> typed = As<TExpansionMessage>(expansion)) {
        expansions.push_back(std::move(typed));
      }
    }
    return expansions;
  }
  Ref<TExpansionMessage> GetExpansionById(int expansionId) const {
    if (!this->Data()) return nullptr;
    const Ref<ProtobufMessage>* expansion = this->Data()->data.Find(expansionId);
    return expansion ? As<TExpansionMessage>(*expansion) : nullptr;
  }
};

class SharedExpansionList final : public ExpansionList<IExpansionMessage, SharedExpansionList> {};

namespace ExpansionMessageExtensions {

inline int GetServerX(const ExpansionMessage& expansion) {
  return expansion.x;
}
inline int GetServerZ(const ExpansionMessage& expansion) {
  return expansion.z;
}
/// In the scene.
Vector3 GetPosition(const ExpansionMessage& expansion);
/// The position moved by half the size, each half in whole server units.
Vector3 GetCenter(const ExpansionMessage& expansion);
Rect GetBoundingRect(const ExpansionMessage& expansion);
/// In the scene, each value rounded.
Core::IntRect GetIntBoundingRect(const ExpansionMessage& expansion);
inline bool HasFlag(const ExpansionMessage& expansion, ExpansionFlags flag) {
  return (expansion.flags & flag) > 0;
}
inline bool IsDisabled(const ExpansionMessage& expansion) {
  return HasFlag(expansion, FLAG_DISABLED);
}
inline bool IsLocked(const ExpansionMessage& expansion) {
  return HasFlag(expansion, FLAG_LOCKED);
}
inline bool NeverHasSign(const ExpansionMessage& expansion) {
  return HasFlag(expansion, FLAG_NEVER_HAS_SIGN);
}
/// What the user's list of unlocked things calls it.
inline std::string GetExpansionKey(const ExpansionMessage& expansion) {
  return "expansion" + std::to_string(expansion.expansionId);
}

}  // namespace ExpansionMessageExtensions

namespace UserExpansionMessageExtensions {

/// Its time is up, by the server's clock.
bool IsMature(const UserExpansionMessage& expansion);
/// Mature, and clicked.
bool IsComplete(const UserExpansionMessage& expansion);
/// Still running on a timer.
bool CanFertilize(const UserExpansionMessage& expansion);
/// Mature at once.
inline void Fertilize(UserExpansionMessage& expansion) {
  expansion.matureTime = 0;
}

}  // namespace UserExpansionMessageExtensions
}  // namespace Tarnix::CellBoard
