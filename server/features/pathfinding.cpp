// The rooms of the game type in which characters walk over daubed tiles to targets. Their rounds
// are dealt and completed as any other room's: the layouts travel in this model, not in the deal.
#include "protocol/messages/features/pathfinding.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

const GameModel<PathfindingRoomListMessage> kPathfindingRooms{"PathfindingRoomList",
                                                              "pathfinding.yaml"};

}  // namespace
}  // namespace Tarnix::Server
