#pragma once

#include "base/object.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// How many balls one purchase of more balls brings in a room, by its game type and its overrides.
namespace ExtraBallsCounts {

/// The override's release count where it is 1 or more, else the game type's; times the balls per
/// release. 0 where either is below 1.
int ForPurchase(const Ref<IRoom>& room);
/// The override where it is 0 or more (0 offers no video), else the game type's.
int ForExtraBallsCurrency(const Ref<IRoom>& room);

}  // namespace ExtraBallsCounts
}  // namespace Tarnix::Game::Bingo
