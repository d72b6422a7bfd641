#include "game_data/rooms/room_list.h"

#include <vector>

#include "base/lists.h"
#include "client/models/user_info.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "game_data/events/schedule_events.h"
#include "game_data/rooms/room_list_provider.h"
#include "game_data/rooms/server_room.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
class RoomListTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    RoomList::Instance()->InitGameContextModel(context, "RoomList", Core::CacheDataType::SDV,
                                               false);
  }
};

Ref<RoomMessage> RoomRecord(int id, int64_t endsAt = 0) {
  const auto message = New<RoomMessage>();
  message->roomId = id;
  message->worldId = 1;
  message->releaseEndDate = endsAt;
  return message;
}

std::vector<int> IdsOf(const Rooms& rooms) {
  std::vector<int> ids;
  for (const auto& room : rooms) ids.push_back(room->RoomId());
  return ids;
}

Ref<RoomMessage> RoomAt(int id, int world, int level, int displayOrder = 0) {
  const auto message = RoomRecord(id);
  message->worldId = world;
  message->minLevel = level;
  message->displayOrder = displayOrder;
  return message;
}

void SetPlayerLevel(int level) {
  const auto user = New<UserInfoMessage>();
  user->level = level;
  Core::UserInfo::Instance()->SetData(user);
}

TEST_F(RoomListTest, AWorldListsByLevelThenOrderAndItsDefaultIsTheFirstOfTheHighestOpenLevel) {
  const auto data = New<RoomListMessage>();
  // In the server's order, not the lobby's; room 8 is of another world.
  data->values = {RoomAt(9, 1, 9),    RoomAt(6, 1, 5, 2), RoomAt(8, 2, 1),
                  RoomAt(5, 1, 5, 2), RoomAt(7, 1, 5, 1), RoomAt(1, 1, 1)};
  StartClient();
  DeliverModels({{"RoomList", data}});
  SetPlayerLevel(6);
  const auto list = RoomList::Instance();
  EXPECT_EQ(IdsOf(list->GetRoomsInWorld(1)), (std::vector<int>{1, 7, 5, 6, 9}))
      << "a tie in level and order goes by id";

  EXPECT_EQ(WorldIdRoomListProvider(1, true).GetDefaultRoom()->RoomId(), 7);
  EXPECT_EQ(WorldIdRoomListProvider(1, false).GetDefaultRoom()->RoomId(), 1);
  EXPECT_EQ(WorldIdRoomListProvider(4, true).GetDefaultRoom(), NullRoom::Instance());
  EXPECT_EQ(RoomListProviderMap().GetRoomListProvider(2)->GetDefaultRoom()->RoomId(), 8);
  SetPlayerLevel(1);
  EXPECT_EQ(WorldIdRoomListProvider(1, true).GetDefaultRoom()->RoomId(), 1)
      << "with nothing above it open, the first room";

  SetPlayerLevel(9);
  EXPECT_EQ(list->GetFurthestUnlockedRoomInWorld(1)->RoomId(), 9);
  EXPECT_EQ(list->GetMaxRoomUnlockedAtLevel(8, 1)->RoomId(), 6)
      << "the first of the highest level in the server's order";
  EXPECT_EQ(list->GetMaxRoomUnlockedAtLevel(0, 0), NullRoom::Instance());
  EXPECT_EQ(IdsOf(list->GetRoomsUnlockedAtLevel(5)), (std::vector<int>{6, 5, 7}));

  Rooms highestFirst = list->GetRoomsInWorld(1);
  StableSort(highestFirst, RoomList::CompareHighestRoomByOrder);
  EXPECT_EQ(IdsOf(highestFirst), (std::vector<int>{9, 6, 5, 7, 1}));
  EXPECT_FALSE(list->GetRoomsWithWinPatterns({}).has_value());
}

TEST_F(RoomListTest, SteppingGoesRoundAndAnIdOutsideTheListGivesTheNullRoom) {
  const Rooms rooms{New<Room>(RoomRecord(4)), New<Room>(RoomRecord(7)), New<Room>(RoomRecord(9))};
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 9)->RoomId(), 4);
  EXPECT_EQ(IRoomListExtensions::GetPreviousRoom(rooms, 4)->RoomId(), 9);
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 4)->RoomId(), 7);
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 5), NullRoom::Instance());
  EXPECT_EQ(IRoomListExtensions::GetPreviousRoom({}, 4), NullRoom::Instance());
}

/// Keeps what each `RoomChangedEvent` says is still open.
class RoomChanges final : public Events::IEventListener<Events::RoomChangedEvent> {
 public:
  void OnEventReceived(const Events::RoomChangedEvent& event) override {
    heard.push_back(event.CurrentActiveRoomIds());
  }
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  std::vector<std::vector<int>> heard;
};

TEST_F(RoomListTest, ARoomThatEndsLeavesTheListOnceAndCanStillBeLoaded) {
  const int64_t now = Core::TimeUtils::Now();
  const auto data = New<RoomListMessage>();
  data->values = {RoomRecord(1), RoomRecord(2, now + 2), RoomRecord(3, now - 10)};
  const auto changes = New<RoomChanges>();
  Events::EventManager::AttachListener<Events::RoomChangedEvent>(changes);
  StartClient();
  DeliverModels({{"RoomList", data}});
  const auto list = RoomList::Instance();
  EXPECT_EQ(IdsOf(list->ActiveRooms()), (std::vector<int>{1, 2}));
  EXPECT_EQ(list->LoadById(3)->RoomId(), 3) << "an ended room is still found by its id";
  EXPECT_FALSE(IRoomExtensions::IsValid(list->LoadById(3)));

  Core::TimeUtils::SetTimeSkew(3);
  RunSeconds(1.5);
  EXPECT_EQ(IdsOf(list->ActiveRooms()), (std::vector<int>{1}));
  EXPECT_EQ(changes->heard, (std::vector<std::vector<int>>{{1}}));
  Events::EventManager::DetachListener<Events::RoomChangedEvent>(changes);
  Core::TimeUtils::SetTimeSkew(0);
}

}  // namespace
}  // namespace Tarnix::Game
