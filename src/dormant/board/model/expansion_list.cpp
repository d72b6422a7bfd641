/*
 * Turns an expansion's server rectangle into scene coordinates, and judges a user's expansion by
 * its timer and its state. The rectangle functions build on GetPosition, and completeness builds
 * on maturity, so a change to either base carries through to the rest.
 */
#include "dormant/board/model/expansion_list.h"

#include "core/time/time_utils.h"
#include "dormant/board/space/cell_board_extensions.h"

namespace Tarnix::CellBoard {

Vector3 ExpansionMessageExtensions::GetPosition(const ExpansionMessage& expansion) {
  return CellBoardExtensions::ServerToClientVector(static_cast<float>(expansion.x), 0,
                                                   static_cast<float>(expansion.z));
}

Vector3 ExpansionMessageExtensions::GetCenter(const ExpansionMessage& expansion) {
  // Integer division drops an odd half: a width of 5 moves the center by 2 server units, not 2.5.
  return GetPosition(expansion) +
         CellBoardExtensions::ServerToClientVector(static_cast<float>(expansion.width / 2), 0,
                                                   static_cast<float>(expansion.height / 2));
}

Rect ExpansionMessageExtensions::GetBoundingRect(const ExpansionMessage& expansion) {
  const Vector3 position = GetPosition(expansion);
  const Vector3 size = CellBoardExtensions::ServerToClientVector(
      static_cast<float>(expansion.width), 0, static_cast<float>(expansion.height));
  // The rectangle lies flat on the ground, so the scene's z fills its y.
  return {position.x, position.z, size.x, size.z};
}

Core::IntRect ExpansionMessageExtensions::GetIntBoundingRect(const ExpansionMessage& expansion) {
  const Rect rect = GetBoundingRect(expansion);
  return Core::IntRect(rect.x, rect.y, rect.width, rect.height);
}

bool UserExpansionMessageExtensions::IsMature(const UserExpansionMessage& expansion) {
  return Core::TimeUtils::Now() >= expansion.matureTime;
}

bool UserExpansionMessageExtensions::IsComplete(const UserExpansionMessage& expansion) {
  return IsMature(expansion) &&
         expansion.ExpansionState() == UserExpansionMessage::UserExpansionState::Complete;
}

bool UserExpansionMessageExtensions::CanFertilize(const UserExpansionMessage& expansion) {
  // Fertilize leaves a matureTime of 0, so this turns false right after it.
  return expansion.matureTime > 0 && !IsComplete(expansion);
}

}  // namespace Tarnix::CellBoard
