/*
 * Turns an expansion's server position and size into a scene rectangle, and tells from its time
 * and stored state whether a player's expansion is done.
 */
#include "legacy/board/expansion_list.h"

#include "core/time/time_utils.h"
#include "legacy/board/space/cell_board_extensions.h"

namespace Tarnix::CellBoard {

Core::IntRect ExpansionMessageExtensions::GetIntBoundingRect(const ExpansionMessage& expansion) {
  const Vector3 position = CellBoardExtensions::ServerToClientVector(
      static_cast<float>(expansion.x), 0, static_cast<float>(expansion.z));
  const Vector3 size = CellBoardExtensions::ServerToClientVector(
      static_cast<float>(expansion.width), 0, static_cast<float>(expansion.height));
  return Core::IntRect(position.x, position.z, size.x, size.z);
}

bool UserExpansionMessageExtensions::IsMature(const UserExpansionMessage& expansion) {
  // The very moment of matureTime already counts.
  return Core::TimeUtils::Now() >= expansion.matureTime;
}

bool UserExpansionMessageExtensions::IsComplete(const UserExpansionMessage& expansion) {
  // The state alone isn't enough: one marked Complete still counts as unfinished until its mature
  // time.
  return IsMature(expansion) &&
         expansion.ExpansionState() == UserExpansionMessage::UserExpansionState::Complete;
}

}  // namespace Tarnix::CellBoard
