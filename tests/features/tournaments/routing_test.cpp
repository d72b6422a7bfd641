/*
 * Checks which of two managers answers a tournament call, how tournament ids tell regular from
 * flash, and what stands in when there is no tournament. The router from
 * TournamentManagerFactory::GetManager() is driven with two recording managers installed behind
 * it, one regular and one flash. Both append "side:call " to the one log string of the fixture, so
 * a single comparison shows who was asked and in what order. The factory's slots and the dismissal
 * count outlive a test, so the slots are reset at teardown and the count is zeroed before use.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/manager/tournament_manager.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "game_data/tournaments/tournament_id.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::Tournament {
namespace {

int dismissals = 0;
// A plain function can't capture a local, so the count it raises lives at namespace scope.
void Dismissed() {
  ++dismissals;
}

TEST(TournamentIdTest, PresenceOfEachFieldCounts) {
  struct Case {
    TournamentId id;
    bool valid, flash, potential;
    int tournament, bracket;
  };
  // An id of 0 is valid as long as its field is present, though Id() reads 0 for an absent one
  // too. A present bracket makes the id flash even beside a tournament id, as in {3, 7}. Only the
  // lone bracket 0 is a potential bracket here.
  const Case cases[] = {
      {{}, false, false, false, 0, 0},
      {{5, std::nullopt}, true, false, false, 5, 0},
      {{0, std::nullopt}, true, false, false, 0, 0},
      {{std::nullopt, 0}, true, true, true, 0, 0},
      {{std::nullopt, 7}, true, true, false, 0, 7},
      {{3, 7}, true, true, false, 3, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.id.IsValid(), c.valid);
    EXPECT_EQ(c.id.IsFlashTournament(), c.flash);
    EXPECT_EQ(c.id.IsPotentialFlashTournamentBracket(), c.potential);
    EXPECT_EQ(c.id.Id(), c.tournament);
    EXPECT_EQ(c.id.FlashBracketId(), c.bracket);
  }

  // All three keys read 0 from both Id() and FlashBracketId(), so equality has to look at presence
  // as well, or they would collapse into one entry.
  std::unordered_map<TournamentId, std::string> keys;
  keys[TournamentId()] = "none";
  keys[TournamentId(0, std::nullopt)] = "regular 0";
  keys[TournamentId(std::nullopt, 0)] = "flash 0";
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[TournamentId(0, std::nullopt)], "regular 0");
}

/// A room whose id tells which side answered.
class Room final : public ITournamentRoomData {
 public:
  Room(int roomId, TournamentId id) : _roomId(roomId), _id(id) {}
  int RoomId() const override { return _roomId; }
  TournamentId GetTournamentId() const override { return _id; }

 private:
  int _roomId;
  TournamentId _id;
};

class Shown final : public Core::IDisposable {
 public:
  void Dispose() override {}
};

/// Notes each call it serves under its side's name.
template <class Base>
class Side : public Base {
 public:
  // The log is kept by reference: the string must outlive the manager, and calls to both sides
  // land in it in the order they were made.
  Side(std::string name, std::string& log, int rooms, int rewards)
      : _name(std::move(name)), _log(log), _rooms(rooms), _rewards(rewards) {}

  Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) override {
    Note("room");
    return New<Room>(roomId, TournamentId());
  }
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) override {
    Note("group");
    // Group 1 answers with a flash bracket's id whichever side is asked, so a test can have the
    // regular side report a flash tournament. Other groups get an id with neither field.
    return New<Room>(_rooms, groupId == 1 ? TournamentId(std::nullopt, 4) : TournamentId());
  }
  std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() override {
    std::vector<Ref<ITournamentRoomData>> rooms;
    for (int i = 0; i < _rooms; ++i) rooms.push_back(New<Room>(i, TournamentId()));
    return rooms;
  }
  // Each side knows one active room, ten times its room count: 2 rooms give room 20, 1 gives room
  // 10. The sides can thus be told apart by number.
  bool IsRoomIdAnActiveTournament(int roomId) override { return roomId == _rooms * 10; }
  bool StartTournament(const TournamentId&, int matchId, Ref<Currency::ICurrencyCost>) override {
    Note("start");
    // Only match 2 succeeds, so a test sees both that the match number got through and that the
    // result came back.
    return matchId == 2;
  }
  void AddRoundResult(const TournamentId&, int, int) override { Note("round"); }
  void CollectTournamentRewards(TournamentId) override { Note("collect"); }
  int GetNumberOfTournamentRewards() override { return _rewards; }
  void PresentTournamentLeaderboardDialog(int groupId, Delegate<void()> onDismiss) override {
    Note("leaderboard");
    // Dismissed at once, so the count is already up when the router's call returns.
    onDismiss();
  }
  Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(const std::string&) override {
    Note("timer");
    return New<Shown>();
  }

 protected:
  void Note(const char* what) { _log += _name + ":" + what + " "; }

 private:
  std::string _name;
  std::string& _log;
  int _rooms;
  int _rewards;
};

class Regular final : public Side<ITournamentManager> {
 public:
  using Side::Side;
  // Room 21 is the only one claimed here; the flash side claims none of its own, which leaves the
  // router to choose for the rest.
  bool HasRoomId(int roomId) const override { return roomId == 21; }
};

class Flash final : public Side<ITournamentManager> {
 public:
  using Side::Side;
};

// An engine, for the server's constants that the router reads.
class RouterTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    // The installed managers refer to this fixture's log, so they must leave the factory before
    // the string is destroyed.
    TournamentManagerFactory::Reset();
    EngineTest::TearDown();
  }

  void Install(int regularRooms, int flashRooms, int regularRewards = 0, int flashRewards = 0) {
    TournamentManagerFactory::SetRegularManager(
        New<Regular>("regular", log, regularRooms, regularRewards));
    TournamentManagerFactory::SetFlashManager(New<Flash>("flash", log, flashRooms, flashRewards));
  }

  std::string log;
};

TEST_F(RouterTest, IdsGoByKindAndRoomsToWhoeverHasThem) {
  // Fetched before anything is installed: the router stays the same object while the managers
  // behind it change, so callers may hold on to it.
  const auto router = TournamentManagerFactory::GetManager();
  Install(1, 1);
  EXPECT_EQ(TournamentManagerFactory::GetManager(), router);

  // An id with neither field goes to the regular side, while bracket 0 and {3, 7} go to flash,
  // since the presence of a bracket decides.
  router->AddRoundResult({}, 1, 1);
  router->AddRoundResult({5, std::nullopt}, 1, 1);
  router->AddRoundResult({std::nullopt, 0}, 1, 1);
  router->CollectTournamentRewards({3, 7});
  EXPECT_EQ(log, "regular:round regular:round flash:round flash:collect ");

  log.clear();
  EXPECT_TRUE(router->StartTournament({std::nullopt, 9}, 2, nullptr));
  EXPECT_FALSE(router->StartTournament({4, std::nullopt}, 1, nullptr));
  // The regular side has room 21 and gets the call; it doesn't have 22, which falls to flash.
  router->LoadTournamentDataByRoomId(21);
  router->LoadTournamentDataByRoomId(22);
  router->LoadTournamentRoomByGroupId(FlashTournamentGroupId());
  router->LoadTournamentRoomByGroupId(3);
  EXPECT_EQ(log, "flash:start regular:start regular:room flash:room flash:group regular:group ");
}

TEST_F(RouterTest, TheFlashGroupIsTheOneThatTheServersConstantsName) {
  const auto router = TournamentManagerFactory::GetManager();
  Install(1, 1);
  auto constants = New<AppConstantsMessage>();
  constants->flashTournamentGroupId = 42;
  AppConstants::Instance()->SetData(constants);
  router->LoadTournamentRoomByGroupId(42);
  router->LoadTournamentRoomByGroupId(100);
  // The constants are a shared instance, so 42 is taken out again lest it steer later tests.
  AppConstants::Instance()->SetData(nullptr);
  EXPECT_EQ(log, "flash:group regular:group ");
}

TEST_F(RouterTest, ListsAndCountsJoinBothSides) {
  const auto router = TournamentManagerFactory::GetManager();
  Install(2, 1);
  // 2 regular rooms and 1 flash room make 3.
  EXPECT_EQ(router->GetActiveTournaments().size(), 3u);
  EXPECT_TRUE(router->IsRoomIdAnActiveTournament(20));
  EXPECT_TRUE(router->IsRoomIdAnActiveTournament(10));
  EXPECT_FALSE(router->IsRoomIdAnActiveTournament(30));
  EXPECT_FALSE(router->HasTournamentRewards());

  TournamentManagerFactory::Reset();
  // Rewards on the flash side alone are enough for the router to report some.
  Install(0, 0, 0, 2);
  EXPECT_EQ(router->GetNumberOfTournamentRewards(), 2);
  EXPECT_TRUE(router->HasTournamentRewards());
}

TEST_F(RouterTest, ScreensGoWhereTheirTournamentIs) {
  const auto router = TournamentManagerFactory::GetManager();
  Install(1, 0);
  dismissals = 0;
  // Group 1's running tournament is a flash bracket; group 2's is regular.
  router->PresentTournamentLeaderboardDialog(1, Dismissed);
  router->PresentTournamentLeaderboardDialog(2, Dismissed);
  router->PresentTournamentWorldMapTimerView("map")->Dispose();
  // The regular side is asked for the group's tournament first, then the kind of the id it
  // returned picks who shows the leaderboard. The timer goes to regular because flash has no
  // active room.
  EXPECT_EQ(log,
            "regular:group flash:leaderboard regular:group regular:leaderboard regular:timer ");
  EXPECT_EQ(dismissals, 2);

  TournamentManagerFactory::Reset();
  log.clear();
  Install(1, 1);
  router->PresentTournamentWorldMapTimerView("map");
  // With a room active on both sides, flash takes the timer.
  EXPECT_EQ(log, "flash:timer ");
}

// The game's own managers go each into its own slot: with none of their models' data they count no
// rewards, so only the other side's stand-in counts.
TEST_F(RouterTest, TheGamesTwoManagersGoEachIntoItsOwnSlot) {
  const auto router = TournamentManagerFactory::GetManager();
  TournamentManagerFactory::SetFlashManager(New<Flash>("flash", log, 0, 3));
  TournamentManagerFactory::SetManager(New<TournamentManager>(
      New<TournamentRoomDataMap>(), New<UserTournamentRoomMap>(), New<UserTournamentRewardMap>()));
  EXPECT_EQ(router->GetNumberOfTournamentRewards(), 3);

  TournamentManagerFactory::Reset();
  TournamentManagerFactory::SetRegularManager(New<Regular>("regular", log, 0, 2));
  TournamentManagerFactory::SetManager(New<FlashTournamentManager>(
      New<UserFlashTournamentDataMap>(), New<UserFlashTournamentRewardMap>()));
  EXPECT_EQ(router->GetNumberOfTournamentRewards(), 2);
}

TEST_F(RouterTest, WithoutManagersItAnswersAsWithNoTournament) {
  const auto router = TournamentManagerFactory::GetManager();
  EXPECT_TRUE(router->GetActiveTournaments().empty());
  EXPECT_FALSE(router->StartTournament({1, std::nullopt}, 1, nullptr));
  EXPECT_FALSE(router->HasTournamentRewards());
  dismissals = 0;
  // Nothing can be shown, yet the callback still runs, so a caller waiting for the dialog to close
  // is not left hanging.
  router->PresentTournamentLeaderboardDialog(3, Dismissed);
  EXPECT_EQ(dismissals, 1);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament

namespace Tarnix::Game::Tournament {
namespace {

using NullTournamentRoomTest = Testing::EngineTest;

TEST_F(NullTournamentRoomTest, NamesNoTournamentAndIsNeverValid) {
  const auto none = NullTournamentRoom::Instance();
  EXPECT_EQ(NullTournamentRoom::Instance(), none);
  EXPECT_FALSE(none->GetTournamentId().IsValid());
  // The largest int, a level requirement that keeps the room locked.
  EXPECT_EQ(none->MinLevel(), 2147483647);
  EXPECT_FALSE(none->IsUnlocked());
  EXPECT_FALSE(none->IsActive(0));
  EXPECT_FALSE(none->IsExpired(0));
  EXPECT_EQ(none->GetTimeRemaining(0), 0);
  EXPECT_EQ(none->MultiplierData()->GetMultiplierForRank(1), 0);

  EXPECT_FALSE(IsValid(none));
  EXPECT_FALSE(IsValid(nullptr));
  // A bare room with default contents is still valid: IsValid rejects null and the null room, not
  // missing data.
  EXPECT_TRUE(IsValid(New<ITournamentRoomData>()));
  // With no tournaments installed, lookups answer the null tournament, never an empty one.
  EXPECT_FALSE(IsValid(TournamentManagerFactory::GetManager()->LoadTournamentDataByRoomId(4)));
  // The reference itself is not null, so testing the pointer doesn't reveal a missing tournament;
  // IsValid does.
  EXPECT_TRUE(TournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(1));
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
