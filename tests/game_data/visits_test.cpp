#include "game_data/rooms/visits.h"

#include <utility>
#include <vector>

#include "game_data/chained_observer.h"
#include "game_data/events/room_entered.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class VisitsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    using enum Core::CacheDataType;
    RoomList::Instance()->InitGameContextModel(context, "RoomList", SDV, false);
    VisitedRooms::Instance()->InitGameContextModel(context, "VisitedRoomIdList", User, false);
    VisitedTournamentGroups::Instance()->InitGameContextModel(
        context, "VisitedTournamentGroupIdList", User, false);
  }

  template <class Event>
  int Queued() {
    int found = 0;
    for (const auto& event : Events().ChangeEvents()) found += Is<Event>(event);
    return found;
  }
};

// The first entry marks a room and tells the server once; a room that is no tournament leaves the
// groups alone; and the server's next list is the one that counts.
TEST_F(VisitsTest, ARoomIsMarkedOnceAndTheServersListWins) {
  StartClient();
  const Ref<IRoom> room = RoomList::Instance()->LoadById(1);
  ASSERT_EQ(room->RoomId(), 1);
  const auto visited = VisitedRooms::Instance();
  EXPECT_FALSE(visited->HasRoomBeenVisited(1));

  RoomEntered()(room);
  RoomEntered()(room);
  EXPECT_TRUE(visited->HasRoomBeenVisited(1));
  EXPECT_EQ(Queued<VisitRoomChangeEventMessage>(), 1);
  EXPECT_EQ(Queued<VisitTournamentGroupChangeEventMessage>(), 0);

  Flush();
  EXPECT_EQ(server.Stored<VisitedRoomIdListMessage>("VisitedRoomIdList")->values,
            std::vector<int>{1});

  const auto fromServer = New<VisitedRoomIdListMessage>();
  fromServer->values = {3};
  DeliverModels({{"VisitedRoomIdList", fromServer}});
  EXPECT_FALSE(visited->HasRoomBeenVisited(1));
  EXPECT_TRUE(visited->HasRoomBeenVisited(3));
}

// The observer passes a request's outcome to the one callback of that outcome, and an absent
// callback is no fault.
TEST(ChainedObserverTest, EachOutcomeRunsItsOwnCallback) {
  int succeeded = 0;
  int failed = 0;
  ChainedObserver both(Closure([&] { ++succeeded; }), Closure([&] { ++failed; }));
  both.OnAPIRequestSuccess(nullptr, nullptr);
  EXPECT_EQ(std::pair(succeeded, failed), std::pair(1, 0));
  both.OnAPIRequestError(nullptr, nullptr);
  EXPECT_EQ(std::pair(succeeded, failed), std::pair(1, 1));

  ChainedObserver none(nullptr, nullptr);
  none.OnAPIRequestSuccess(nullptr, nullptr);
  none.OnAPIRequestError(nullptr, nullptr);
  ChainedObserver onlyFailure(nullptr, Closure([&] { ++failed; }));
  onlyFailure.OnAPIRequestSuccess(nullptr, nullptr);
  onlyFailure.OnAPIRequestError(nullptr, nullptr);
  EXPECT_EQ(std::pair(succeeded, failed), std::pair(1, 2));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
