/*
 * Drives the room list, the worlds, the featured rooms and the tournament rooms through a test
 * client, and checks which rooms are listed, picked, priced or ended. Where a test needs delivered
 * data, it builds messages with the helpers below, calls StartClient, passes them to DeliverModels
 * under the keys that the fixture registered, and then asks the shared instances. Answers also
 * follow the player's level and the clock's skew, which are shared state, so a test that moves the
 * skew puts it back to 0 at its end. Tests of a single room's own answers build it straight from a
 * message.
 */
#include "game_data/rooms/room_list.h"

#include <chrono>
#include <climits>
#include <vector>

#include "base/lists.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/events/schedule_events.h"
#include "game_data/items/app_items.h"
#include "game_data/rooms/card_cost.h"
#include "game_data/rooms/energy_bet_payout.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/room_list_provider.h"
#include "game_data/rooms/server_room.h"
#include "game_data/rooms/world.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/item.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
class RoomListTest : public ClientTest {
 protected:
  // Registers each model under the key that the tests later give to DeliverModels; a key spelt
  // differently there would not match the model registered here.
  void LoadModels(Core::GameContextController& context) override {
    RoomList::Instance()->InitGameContextModel(context, "RoomList", Core::CacheDataType::SDV,
                                               false);
    WorldManager::Instance()->InitGameContextModel(context, "WorldList", Core::CacheDataType::SDV,
                                                   false);
    FeaturedRoomInfoMap::Instance()->InitGameContextModel(context, "FeaturedRoomInfoMap",
                                                          Core::CacheDataType::SDV, true);
  }
};

// A room of world 1. An `endsAt` of 0 means that the room has no end: such rooms stay active below
// however far the clock is moved.
Ref<RoomMessage> RoomRecord(int id, int64_t endsAt = 0) {
  const auto message = New<RoomMessage>();
  message->roomId = id;
  message->worldId = 1;
  message->releaseEndDate = endsAt;
  return message;
}

// Keeps the order and any duplicates, so a comparison with its result checks how the rooms are
// sorted as well as which they are.
std::vector<int> IdsOf(const Rooms& rooms) {
  std::vector<int> ids;
  for (const auto& room : rooms) ids.push_back(room->RoomId());
  return ids;
}

// Builds on RoomRecord, so the room has no end unless the test sets `releaseEndDate` afterwards.
Ref<RoomMessage> RoomAt(int id, int world, int level, int displayOrder = 0) {
  const auto message = RoomRecord(id);
  message->worldId = world;
  message->minLevel = level;
  message->displayOrder = displayOrder;
  return message;
}

// Replaces the whole user record with one that has just its level set, so nothing set on the user
// earlier carries over.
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

  // At level 6 the highest open level in world 1 is 5, shared by rooms 7, 5 and 6, and 7 leads
  // them by its display order of 1. With `false` the player's level plays no part and the first
  // room of the sorted list, 1, is the default.
  EXPECT_EQ(WorldIdRoomListProvider(1, true).GetDefaultRoom()->RoomId(), 7);
  EXPECT_EQ(WorldIdRoomListProvider(1, false).GetDefaultRoom()->RoomId(), 1);
  // World 4 has no rooms, which gives the shared null room rather than a null reference, so
  // callers can ask it questions without a check.
  EXPECT_EQ(WorldIdRoomListProvider(4, true).GetDefaultRoom(), NullRoom::Instance());
  EXPECT_EQ(RoomListProviderMap().GetRoomListProvider(2)->GetDefaultRoom()->RoomId(), 8);
  SetPlayerLevel(1);
  EXPECT_EQ(WorldIdRoomListProvider(1, true).GetDefaultRoom()->RoomId(), 1)
      << "with nothing above it open, the first room";

  SetPlayerLevel(9);
  EXPECT_EQ(list->GetFurthestUnlockedRoomInWorld(1)->RoomId(), 9);
  // Takes the level first and then the world, and goes by the level passed, not the player's 9: at
  // 8, room 9 is still shut and the rooms of level 5 are the highest.
  EXPECT_EQ(list->GetMaxRoomUnlockedAtLevel(8, 1)->RoomId(), 6)
      << "the first of the highest level in the server's order";
  EXPECT_EQ(list->GetMaxRoomUnlockedAtLevel(0, 0), NullRoom::Instance());
  // Matches the level exactly: rooms 1 and 8, which open at level 1, are left out. The result
  // keeps the server's order, across worlds.
  EXPECT_EQ(IdsOf(list->GetRoomsUnlockedAtLevel(5)), (std::vector<int>{6, 5, 7}));

  Rooms highestFirst = list->GetRoomsInWorld(1);
  // The comparison turns round all three keys: level, then display order, then id. The input has 5
  // before 6, so a stable sort puts 6 first only because the comparison itself breaks the tie by
  // id.
  StableSort(highestFirst, RoomList::CompareHighestRoomByOrder);
  EXPECT_EQ(IdsOf(highestFirst), (std::vector<int>{9, 6, 5, 7, 1}));
  // Asking for no patterns gives no value at all, which a caller can tell from an empty list of
  // rooms.
  EXPECT_FALSE(list->GetRoomsWithWinPatterns({}).has_value());
}

// Each tuple is a world's id, its least level and whether it is enabled; the order given is the
// order delivered.
Ref<WorldListMessage> Worlds(std::vector<std::tuple<int, int, bool>> worlds) {
  const auto list = New<WorldListMessage>();
  for (const auto& [id, level, enabled] : worlds) {
    const auto world = New<WorldMessage>();
    world->id = id;
    world->minLevel = level;
    world->enabled = enabled;
    list->values.push_back(world);
  }
  return list;
}

TEST_F(RoomListTest, TheMapOpensWithTheSecondWorldAndADisabledWorldStillCounts) {
  StartClient();
  // Sorted by level the worlds open at 1, 12 and 30, so the second to open is world 3 at 12,
  // although world 2 comes second in the list.
  DeliverModels({{"WorldList", Worlds({{1, 1, true}, {2, 30, true}, {3, 12, true}})}});
  const auto worlds = WorldManager::Instance();
  EXPECT_EQ(worlds->GetWorldMapUnlockLevel(), 12);
  EXPECT_FALSE(worlds->HasMultipleWorldsUnlockedAtLevel(11));
  EXPECT_TRUE(worlds->HasMultipleWorldsUnlockedAtLevel(12));

  DeliverModels({{"WorldList", Worlds({{1, 1, true}, {3, 12, true}, {4, 5, false}})}});
  EXPECT_EQ(worlds->GetWorldMapUnlockLevel(), 5);
  EXPECT_TRUE(worlds->HasMultipleWorldsUnlockedAtLevel(5));
  // Being counted for the map's level doesn't open a disabled world: world 4 asks for level 5 and
  // stays shut at 50.
  EXPECT_FALSE(worlds->IsUnlocked(4, 50));
  std::vector<int> enumerated;
  for (const Ref<IWorld>& world : *worlds) enumerated.push_back(world->WorldId());
  EXPECT_EQ(enumerated, (std::vector<int>{1, 3, 4})) << "in the server's order, the disabled too";
  DeliverModels({{"WorldList", Worlds({{1, 1, true}})}});
  // With a single world, 0 stands for there being no second one. It doesn't mean that the map is
  // open from the start, as the answer for level 99 shows.
  EXPECT_EQ(worlds->GetWorldMapUnlockLevel(), 0);
  EXPECT_FALSE(worlds->HasMultipleWorldsUnlockedAtLevel(99));
}

TEST_F(RoomListTest, TheFeaturedRoomIsTheServersWhileItLastsThenTheNewestAboveTheMapsLevel) {
  const int64_t now = Core::TimeUtils::Now();
  const auto rooms = New<RoomListMessage>();
  rooms->values = {RoomAt(12, 1, 12), RoomAt(14, 1, 14), RoomAt(20, 1, 20), RoomAt(31, 3, 10),
                   RoomAt(32, 3, 16)};
  // Gives room 20 an end 100 seconds ahead, so that the skew of 200 set further down carries the
  // clock past it.
  rooms->values[2]->releaseEndDate = now + 100;
  const auto featured = New<FeaturedRoomInfoMapMessage>();
  // The map is keyed by the level from which a choice holds: room 12 from level 1, and room 20
  // from level 20 on.
  for (const auto& [level, roomId] : {std::pair{1, 12}, {20, 20}}) {
    featured->data[level] = New<FeaturedRoomInfoMessage>();
    featured->data[level]->roomId = roomId;
  }
  StartClient();
  DeliverModels({{"WorldList", Worlds({{1, 1, true}, {3, 12, true}})},
                 {"RoomList", rooms},
                 {"FeaturedRoomInfoMap", featured}});
  const auto list = RoomList::Instance();
  const auto featuredAt = [&](int level) {
    SetPlayerLevel(level);
    return list->GetFeaturedRoomInfoForUser()->GetRoom()->RoomId();
  };
  EXPECT_EQ(featuredAt(19), 12) << "the server's choice for levels 1 to 19";
  EXPECT_EQ(featuredAt(20), 20);

  Core::TimeUtils::SetTimeSkew(200);  // the server's room has ended
  // The ended choice isn't replaced by the server's entry for level 1, which is still there. Of
  // the rooms open at 20 and above the map's level of 12, room 32 at level 16 beats room 14 at
  // level 14.
  EXPECT_EQ(featuredAt(20), 32) << "the newest room that the level opens, in any world";
  featured->data.Clear();
  DeliverModels({{"FeaturedRoomInfoMap", featured}});
  EXPECT_EQ(featuredAt(15), 14);
  EXPECT_EQ(featuredAt(12), 32) << "a room at the map's own level never counts";
  // Room 31 is also in world 3 but opens at 10, below the map's level of 12, so the search passes
  // it over and gives 32, though the player can't enter that yet.
  EXPECT_EQ(featuredAt(13), 32)
      << "nothing opens at 13, so the first of world 3 above the map's level";
  // A level as far as an int goes, which a spoiled answer or record can hold, is answered at once.
  EXPECT_EQ(featuredAt(INT_MAX), 32);
  // No room is open at the lowest int, so this takes the same way out as level 13 and gives room
  // 32, still locked. The text checked next relies on that level staying set.
  EXPECT_EQ(featuredAt(INT_MIN), 32);
  // The map's featured card shows this under the room's name while it is locked.
  EXPECT_EQ(list->GetFeaturedRoomInfoForUser()->RoomUnlockMessageText(), "Opens at level 16");

  // A level that the answer names without its room (an entry with a key and no value, which the
  // wire gives as none) is no choice of the server's, where the whole map failed to load.
  featured->data[1] = New<FeaturedRoomInfoMessage>();
  featured->data[1]->roomId = 12;
  featured->data[12] = nullptr;
  // The game context's cache, if it comes round meanwhile, can't write the entry that has no room.
  AllowLoggedError("A list or dictionary holds an empty element");
  DeliverModels({{"FeaturedRoomInfoMap", featured}});
  EXPECT_EQ(featuredAt(11), 12);
  // An entry without a record is skipped and the lookup goes on down to level 1. That differs from
  // an entry whose room has ended, which above gave way to the newest room instead.
  EXPECT_EQ(featuredAt(13), 12) << "the choice below it still holds";
  Core::TimeUtils::SetTimeSkew(0);
}

TEST_F(RoomListTest, SteppingGoesRoundAndAnIdOutsideTheListGivesTheNullRoom) {
  const Rooms rooms{New<Room>(RoomRecord(4)), New<Room>(RoomRecord(7)), New<Room>(RoomRecord(9))};
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 9)->RoomId(), 4);
  EXPECT_EQ(IRoomListExtensions::GetPreviousRoom(rooms, 4)->RoomId(), 9);
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 4)->RoomId(), 7);
  // Id 5 lies between two ids of the list, but no nearest room is taken; an id that isn't there
  // has no neighbours. The empty list below ends the same way, with no wrap round a size of 0.
  EXPECT_EQ(IRoomListExtensions::GetNextRoom(rooms, 5), NullRoom::Instance());
  EXPECT_EQ(IRoomListExtensions::GetPreviousRoom({}, 4), NullRoom::Instance());
}

/// A tournament of the tournament world, as the tournaments' manager lists it.
class ListedTournament final : public Tournament::ITournamentRoomData {
 public:
  // The defaults leave the display order at 0, for tournaments whose place in the list is decided
  // by something else.
  ListedTournament(int roomId, int minLevel, bool unlocked, bool flash, int displayOrder = 0)
      : _roomId(roomId),
        _minLevel(minLevel),
        _unlocked(unlocked),
        _flash(flash),
        _displayOrder(displayOrder) {}
  // Whether a tournament is a flash one shows only in the second part of its id: present for a
  // flash tournament, absent for any other. No other override here tells them apart.
  Tournament::TournamentId GetTournamentId() const override {
    return {_roomId, _flash ? std::optional<int>(1) : std::nullopt};
  }
  int RoomId() const override { return _roomId; }
  int MinLevel() const override { return _minLevel; }
  bool IsUnlocked() const override { return _unlocked; }
  int DisplayOrder() const override { return _displayOrder; }

 private:
  int _roomId, _minLevel;
  bool _unlocked, _flash;
  int _displayOrder;
};

// Returns a copy of whatever `active` holds at the call, so a test changes what is running by
// assigning to it between two questions.
class ListedTournaments final : public Tournament::ITournamentManager {
 public:
  std::vector<Ref<Tournament::ITournamentRoomData>> active;
  std::vector<Ref<Tournament::ITournamentRoomData>> GetActiveTournaments() override {
    return active;
  }
};

TEST_F(RoomListTest, TheTournamentWorldListsOpenFlashFirstThenLockedByLevelOrElseTheDummyRoom) {
  const auto data = New<RoomListMessage>();
  data->values = {RoomAt(10, 2, 10), RoomAt(11, 2, 3), RoomAt(12, 2, 1), RoomAt(13, 2, 1),
                  RoomAt(14, 2, 1)};
  StartClient();
  DeliverModels({{"RoomList", data}});
  const auto tournaments = New<ListedTournaments>();
  // Made once and asked throughout: the provider has to read the manager at each call, since
  // nothing tells it that `active` has changed.
  const TournamentRoomListProvider provider(tournaments);
  const int dummy = AppConstants::Instance()->DummyTournamentRoomId();
  EXPECT_EQ(IdsOf(provider.GetRooms()), (std::vector<int>{dummy})) << "nothing running";
  EXPECT_EQ(provider.GetDefaultRoom()->RoomId(), dummy);

  tournaments->active = {
      New<ListedTournament>(10, 10, false, false), New<ListedTournament>(11, 3, false, false),
      New<ListedTournament>(14, 1, true, false, 2), New<ListedTournament>(12, 1, true, false, 1),
      New<ListedTournament>(13, 1, true, true, 5)};
  // Room 13 leads as an open flash tournament, although its display order of 5 is the highest.
  // Then come the open 12 and 14 by orders 1 and 2, and last the locked 11 and 10 by levels 3 and
  // 10.
  EXPECT_EQ(IdsOf(provider.GetRooms()), (std::vector<int>{13, 12, 14, 11, 10}));
  EXPECT_EQ(provider.GetDefaultRoom()->RoomId(), 13);

  // A tournament in a room that the room list doesn't know has no room to stand for.
  tournaments->active.push_back(New<ListedTournament>(99, 1, true, true, 0));
  // Tournament 99 is open, flash and of order 0, so it would come before 13 if it were listed. It
  // has to be dropped before the default is picked, or the default would have no room.
  EXPECT_EQ(IdsOf(provider.GetRooms()), (std::vector<int>{13, 12, 14, 11, 10}));
  EXPECT_EQ(provider.GetDefaultRoom()->RoomId(), 13);
  tournaments->active = {New<ListedTournament>(99, 1, true, false)};
  EXPECT_EQ(IdsOf(provider.GetRooms()), (std::vector<int>{dummy})) << "none of its own to show";
}

// Which rooms play the patterns that a task asks for is found in one walk of each list, however
// long the server made them: a tap on the task waits for the answer.
TEST_F(RoomListTest, RoomsThatPlayAskedPatternsAreFoundInTimeHoweverLongTheLists) {
  // Makes the match as late as it can be. Patterns 0 to 99,999 are asked for; both rooms hold
  // 100,000 to 199,999, and room 1 has 99,999 after those. Comparing each pair would take some ten
  // billion steps per room, far beyond the second allowed below.
  constexpr int kPatterns = 100'000;
  const auto plays = RoomAt(1, 1, 1);
  const auto playsNone = RoomAt(2, 1, 1);
  std::vector<int> asked;
  for (int i = 0; i < kPatterns; ++i) {
    playsNone->winPatternIds.push_back(kPatterns + i);
    plays->winPatternIds.push_back(kPatterns + i);
    asked.push_back(i);
  }
  plays->winPatternIds.push_back(kPatterns - 1);
  const auto data = New<RoomListMessage>();
  data->values = {plays, playsNone};
  StartClient();
  DeliverModels({{"RoomList", data}, {"WorldList", Worlds({{1, 1, true}})}});
  SetPlayerLevel(1);

  // Just the query is timed; building and delivering the long lists stays outside the measure.
  const auto started = Tarnix::Testing::WorkClock::now();
  const std::optional<Rooms> rooms = RoomList::Instance()->GetRoomsWithWinPatterns(asked);
  const auto took = Tarnix::Testing::WorkClock::now() - started;
  ASSERT_TRUE(rooms.has_value());
  // One shared pattern is enough for a room to count: room 1 plays a single one of those asked
  // for.
  EXPECT_EQ(IdsOf(*rooms), (std::vector<int>{1}));
  EXPECT_LT(took, std::chrono::seconds(1));
}

/// Keeps what each `RoomChangedEvent` says is still open.
class RoomChanges final : public Events::IEventListener<Events::RoomChangedEvent> {
 public:
  // Copies the ids at the moment of the event, so `heard` keeps the successive states in order and
  // its length tells how many events came.
  void OnEventReceived(const Events::RoomChangedEvent& event) override {
    heard.push_back(event.CurrentActiveRoomIds());
  }
  // The attach and detach hooks stay empty because the tests attach and detach the listener
  // through the EventManager themselves.
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  std::vector<std::vector<int>> heard;
};

TEST_F(RoomListTest, ARoomThatEndsLeavesTheListOnceAndCanStillBeLoaded) {
  const int64_t now = Core::TimeUtils::Now();
  const auto data = New<RoomListMessage>();
  data->values = {RoomRecord(1), RoomRecord(2, now + 2), RoomRecord(3, now - 10)};
  const auto changes = New<RoomChanges>();
  // Attached before the list is delivered, so an event raised by the delivery would be recorded
  // too. Room 3, already over by then, must raise none.
  Events::EventManager::AttachListener<Events::RoomChangedEvent>(changes);
  StartClient();
  DeliverModels({{"RoomList", data}});
  const auto list = RoomList::Instance();
  EXPECT_EQ(IdsOf(list->ActiveRooms()), (std::vector<int>{1, 2}));
  EXPECT_EQ(list->LoadById(3)->RoomId(), 3) << "an ended room is still found by its id";
  EXPECT_FALSE(IRoomExtensions::IsValid(list->LoadById(3)));

  Core::TimeUtils::SetTimeSkew(3);
  // Runs frames long enough for the list's own watch to notice the end; moving the skew alone
  // gives it no turn to run.
  RunSeconds(1.5);
  EXPECT_EQ(IdsOf(list->ActiveRooms()), (std::vector<int>{1}));
  // A single entry shows that the query just above didn't announce the same end a second time.
  EXPECT_EQ(changes->heard, (std::vector<std::vector<int>>{{1}}));
  Events::EventManager::DetachListener<Events::RoomChangedEvent>(changes);
  Core::TimeUtils::SetTimeSkew(0);
}

// The watch goes on from one end to the next without anyone asking the list, and a query that
// finds an end first starts the watch for the one after it.
TEST_F(RoomListTest, EachEndIsFoundInItsTurnWhetherAQueryOrTheWatchMeetsItFirst) {
  const int64_t now = Core::TimeUtils::Now();
  const auto data = New<RoomListMessage>();
  data->values = {RoomRecord(1), RoomRecord(2, now + 10), RoomRecord(3, now + 20),
                  RoomRecord(4, now + 30)};
  const auto changes = New<RoomChanges>();
  Events::EventManager::AttachListener<Events::RoomChangedEvent>(changes);
  StartClient();
  DeliverModels({{"RoomList", data}});
  const auto list = RoomList::Instance();

  Core::TimeUtils::SetTimeSkew(12);
  RunSeconds(1.5);
  EXPECT_EQ(changes->heard, (std::vector<std::vector<int>>{{1, 3, 4}})) << "found by the watch";
  Core::TimeUtils::SetTimeSkew(22);
  // No frames run between the skew and this query, so the watch can't have met room 3's end first.
  // When frames run again room 4 has ended as well, so the {1, 4} heard below can only stem from
  // this query.
  EXPECT_EQ(IdsOf(list->ActiveRooms()), (std::vector<int>{1, 4})) << "found by a query";
  Core::TimeUtils::SetTimeSkew(32);
  RunSeconds(1.5);
  EXPECT_EQ(changes->heard, (std::vector<std::vector<int>>{{1, 3, 4}, {1, 4}, {1}}));
  Events::EventManager::DetachListener<Events::RoomChangedEvent>(changes);
  Core::TimeUtils::SetTimeSkew(0);
}

// A room's end is the server's, anywhere in the range, and so is the clock's correction: a room
// that ends at the range's end, on a clock carried back to the calendar's first day, has all the
// time there is left, not a wrap round to none.
TEST_F(RoomListTest, ARoomsTimeLeftHoldsAtTheRangesEndAgainstAClockTheServerCarriedBack) {
  const auto data = New<RoomListMessage>();
  data->values = {RoomRecord(1, INT64_MAX), RoomRecord(2, 2'000'000'000)};
  StartClient();
  DeliverModels({{"RoomList", data}});
  // Both rooms are loaded once and asked under two skews, so the time left has to be worked out at
  // each call and not kept from loading.
  const auto lasting = RoomList::Instance()->LoadById(1);
  const auto ending = RoomList::Instance()->LoadById(2);
  Core::TimeUtils::SetTimeSkew(INT64_MIN);
  EXPECT_EQ(lasting->TimeRemaining(), INT64_MAX);
  EXPECT_TRUE(lasting->IsUnlocked());
  EXPECT_TRUE(ending->IsUnlocked());
  Core::TimeUtils::SetTimeSkew(INT64_MAX);
  // Past its end a room has 0 left, not a negative time, however far ahead the clock is.
  EXPECT_EQ(ending->TimeRemaining(), 0);
  EXPECT_FALSE(ending->IsUnlocked());
  Core::TimeUtils::SetTimeSkew(0);
}
TEST_F(RoomListTest, APriceIsATableRowOrABetInTicketsAndTheNullRoomHasNoTiers) {
  const auto message = RoomRecord(1);
  // Leaves out a row for 3 cards, so that a missing row and a price reckoned from a bet can be
  // told apart.
  for (const int cards : {1, 2, 4}) {
    const auto row = New<CardCostMessage>();
    row->cardCount = cards;
    message->cardCostMessages.push_back(row);
  }
  message->autoDaubCardFavorCost = 7;
  // Red is in the highest byte and alpha in the lowest: FF, 80, 00 and C0 come out as 255, 128, 0
  // and 192. The cast is there because the value is above the int32 range.
  message->color = static_cast<int32_t>(0xFF8000C0);
  message->roomReward = New<RoomRewardMessage>();
  message->roomReward->energyBetPayouts = New<EnergyBetPayoutDictionaryMessage>();
  // Added out of order on purpose: index 2 must give 50, so the thresholds are sorted by the room
  // and not taken as they came.
  for (const int threshold : {50, 0, 10}) {
    message->roomReward->energyBetPayouts->data.Add(threshold, New<EnergyBetPayoutMessage>());
  }
  const auto room = New<Room>(message);

  // With a bet of 0 the price comes from the table, and a count without a row gives the null cost.
  // With a bet of 5 the table isn't needed: 3 cards at 5 each make 15 tickets.
  EXPECT_EQ(room->GetCardCostForCardCount(3, 0), Currency::NullCurrencyCost::Instance());
  EXPECT_EQ(room->GetCardCostForCardCount(2, 0), room->CardCostSchedule()[1]);
  const auto bet = room->GetCardCostForCardCount(3, 5)->CurrencyAmounts();
  ASSERT_EQ(bet.size(), 1u);
  EXPECT_EQ(bet[0]->CurrencyId(), AppConstants::Instance()->TicketsCurrencyId());
  EXPECT_EQ(bet[0]->Amount(), 15);
  const auto autoDaub = room->GetAutoDaubCostForCardCount(4)->CurrencyAmounts();
  ASSERT_EQ(autoDaub.size(), 1u);
  // The auto-daub cost is per card: 7 for each of 4 cards.
  EXPECT_EQ(autoDaub[0]->Amount(), 28);

  EXPECT_EQ(room->GetEnergyBetPayoutsThresholdAtIndex(2), 50);
  // The key is the highest threshold that the bet reaches, the threshold itself included: 49 stays
  // on 10, and 50 moves up to 50.
  EXPECT_EQ(room->GetCurrentEnergyBetPayoutKey(49), 10);
  EXPECT_FALSE(room->MeetsHighestEnergyBetPayoutThreshold(49));
  EXPECT_EQ(room->GetCurrentEnergyBetPayoutKey(50), 50);
  EXPECT_TRUE(room->MeetsHighestEnergyBetPayoutThreshold(50));
  const Color32 color = room->Color();
  EXPECT_EQ(std::vector<int>({color.r, color.g, color.b, color.a}),
            std::vector<int>({255, 128, 0, 192}));

  const auto none = NullRoom::Instance();
  EXPECT_EQ(none->EnergyBetPayoutsThresholdsCount(), 0);
  EXPECT_EQ(none->GetEnergyBetPayoutsThresholdAtIndex(0), 0);
  EXPECT_EQ(none->GetCurrentEnergyBetPayoutKey(10), 0);
  // A multiplier of 1 leaves a reward as it is, where 0 would wipe it out.
  EXPECT_EQ(none->GetEnergyBetGameRewardMultiplierForKey(10), 1);
  EXPECT_FALSE(none->MeetsHighestEnergyBetPayoutThreshold(10));
  EXPECT_EQ(none->GetCardCostForCardCount(1, 5), Currency::NullCurrencyCost::Instance());
  // One made afresh, as some of the list's queries give, is no room either.
  const Ref<IRoom> fresh = New<NullRoom>();
  // Validity can't rest on comparing with the shared instance, since this object is a different
  // one. Its time left is -1, which sets it apart from an ended room's 0.
  EXPECT_FALSE(IRoomExtensions::IsValid(fresh));
  EXPECT_FALSE(fresh->IsUnlocked());
  EXPECT_EQ(fresh->TimeRemaining(), -1);
  EXPECT_EQ(fresh->VoicePrefix(), "female");
  EXPECT_EQ(fresh->GetLobbyBackgroundType(), LobbyBackgroundType::None);
  EXPECT_EQ(fresh->BuyInstantBoostCurrencyCost(), Currency::NullCurrencyCost::Instance());
}

// A tier of the stake's payouts that the reply names without its payout (an entry of the map with
// a key and no value, which the wire gives as none) pays as an empty payout, as any absent record
// of a room does, where its first question threw.
TEST_F(RoomListTest, APayoutTierWithoutItsPayoutPaysAsAnEmptyOne) {
  const auto message = New<RoomMessage>();
  message->roomReward = New<RoomRewardMessage>();
  message->roomReward->energyBetPayouts = New<EnergyBetPayoutDictionaryMessage>();
  message->roomReward->energyBetPayouts->data.Add(10, nullptr);
  const auto room = New<Room>(message);
  // Fetched with a stake of 20, which falls in the tier of 10, the one whose payout is null.
  const auto payout = room->GetEnergyBetPayoutForKey(20);
  EXPECT_EQ(room->GetCurrentEnergyBetPayoutKey(20), 10);
  EXPECT_NO_THROW({
    EXPECT_EQ(payout->BetPayoutMultiplier(), 0);
    EXPECT_FALSE(payout->IsLocked(20));
    EXPECT_EQ(payout->Name(), "");
  });
}

// The extra balls' upsell item costs more at each repeat of the offer in a round, by the step of
// the round's room, like the room's own offer; any other item keeps its price.
TEST_F(RoomListTest, TheExtraBallsUpsellItemCostsMoreAtEachRepeatByTheRoomsStep) {
  const auto constants = New<AppConstantsMessage>();
  constants->extraBallsUpsellItemId = 77;
  AppConstants::Instance()->SetData(constants);
  const auto record = RoomRecord(3);
  record->buyMoreBallsFavorCostIncrement = 5;
  const auto list = New<RoomListMessage>();
  list->values.push_back(record);
  StartClient();
  DeliverModels({{"RoomList", list}});
  // The amount is in a single currency, which lets `price` below read the first entry alone.
  const auto itemFor = [](int id, int64_t amount = 10) {
    const auto message = New<AppItemMessage>();
    message->baseItem = New<ItemMessage>();
    message->baseItem->itemId = id;
    message->currencyCostGroup = New<GameCurrencyAmountGroupMessage>();
    message->currencyCostGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(1, amount));
    return New<Items::AppItem>(message);
  };
  const auto upsell = itemFor(77);
  const auto other = itemFor(78);
  const auto price = [](const Ref<Items::AppItem>& item) {
    return item->CurrencyCost()->CurrencyAmounts()[0]->Amount();
  };

  // A reference to the current round's own stats, so the changes below reach the price at its next
  // reading; the item is not made again.
  auto& stats = Bingo::BingoGameStats::CurrentInstance();
  stats.RoomId = 3;
  // The first showing adds nothing, as the step counts from the second: 10 + 0 × 5 is 10, and at
  // the third showing 10 + 2 × 5 is 20.
  stats.ExtraBallsUpsellShowCount = 1;
  EXPECT_EQ(price(upsell), 10);
  stats.ExtraBallsUpsellShowCount = 3;
  EXPECT_EQ(price(upsell), 20);
  EXPECT_EQ(price(other), 10);

  // A step below nothing makes each repeat cheaper, down to nothing and no further.
  record->buyMoreBallsFavorCostIncrement = -4;
  DeliverModels({{"RoomList", list}});
  stats.ExtraBallsUpsellShowCount = 2;
  EXPECT_EQ(price(upsell), 6);
  stats.ExtraBallsUpsellShowCount = 5;
  // Four repeats at -4 would take 10 down to -6, and the price stops at 0.
  EXPECT_EQ(price(upsell), 0);

  // A price at the top of the range stays there whatever the repeats add.
  record->buyMoreBallsFavorCostIncrement = std::numeric_limits<int32_t>::max();
  DeliverModels({{"RoomList", list}});
  // The count is still 5, so four steps of the largest int32 are added to a price one short of the
  // int64 limit. The sum must stop at the limit, since a wrapped one would be negative.
  EXPECT_EQ(price(itemFor(77, std::numeric_limits<int64_t>::max() - 1)),
            std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace Tarnix::Game
