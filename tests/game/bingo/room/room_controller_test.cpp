#include "base/delegate.h"
#include "base/subscription.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game_data/events/bingo_room_events.h"
#include "tests/game/bingo/room_graph_fixture.h"

namespace Tarnix::Game::Bingo {
namespace {

class RoomControllerTest : public RoomGraphTest {};

// A room left while no queue of change events is installed (a scene of its own, or the game's
// end) still lets go of its visit and tells that it was left.
TEST_F(RoomControllerTest, ARoomLeftWithoutAQueueOfChangeEventsStillEndsItsVisit) {
  ASSERT_FALSE(Core::ChangeEventControllerLocator::IsSet());
  const Ref<Animator> graph = RoomGraph(R"(
triggers: [RoomIsActive, RoomIsInactive]
parameters:
  CardCount: int
  CostModifier: int
  AutoDaubCount: -1
  AutoDaubCurrencyCharged: bool
  IsTournament: bool
  AutoStartSelected: bool
  AutoStartGameCount: int
  DidPrePurchaseExtraBalls: bool
  PreGameExtraBallsCount: int
  PreGameExtraChestsCount: int
  PreGameExtraChestsAreFree: bool
  PreGamePowerUpId: int
  PreGamePowerUpLevel: int
states:
  Rest: {}
)");
  const auto room = graph->Owner().AddComponent<BingoRoomController>();
  int exits = 0;
  const Subscription exit =
      BingoRoomEvents::RoomExit().Subscribe(Closure([&](const Ref<IRoom>&) { ++exits; }));
  room->Reset();
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
