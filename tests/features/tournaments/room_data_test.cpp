#include <gtest/gtest.h>

#include <limits>

#include "features/tournaments/data/tournament_room_data.h"

namespace Tarnix::Game::Tournament {
namespace {

Ref<TournamentRoomData> Tournament(int64_t start, int64_t end) {
  auto room = New<TournamentRoomDataMessage>();
  room->tournamentId = 0;
  room->tournamentGroupId = 4;
  room->roomId = 31;
  room->startTime = start;
  room->endTime = end;
  auto group = New<TournamentGroupDataMessage>();
  group->tournamentGroupId = 4;
  group->displayOrder = 2;
  group->minLevel = 3;
  group->gameIntroTutorialId = 9;
  return New<TournamentRoomData>(room, group);
}

TEST(TournamentRoomDataTest, RunsFromItsStartUntilItsEnd) {
  const auto tournament = Tournament(100, 200);
  struct Case {
    int64_t now;
    bool active, expired;
    int64_t remaining;
  };
  for (const auto& c :
       {Case{99, false, false, 0}, Case{100, true, false, 100}, Case{150, true, false, 50},
        Case{199, true, false, 1}, Case{200, false, true, 0}, Case{250, false, true, 0}}) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(tournament->IsActive(c.now), c.active);
    EXPECT_EQ(tournament->IsExpired(c.now), c.expired);
    EXPECT_EQ(tournament->GetTimeRemaining(c.now), c.remaining);
  }
}

// The times are the server's, anywhere in the range: asked at the first second of one that began
// then, the time left stops at the end of the range, where the time asked about was negated and
// overflowed.
TEST(TournamentRoomDataTest, OneAskedAboutAtTheStartOfTimeHasTheWholeRangeLeft) {
  constexpr int64_t kFirst = std::numeric_limits<int64_t>::min();
  const auto tournament = Tournament(kFirst, std::numeric_limits<int64_t>::max());
  ASSERT_TRUE(tournament->IsActive(kFirst));
  EXPECT_EQ(tournament->GetTimeRemaining(kFirst), std::numeric_limits<int64_t>::max());
}

TEST(TournamentRoomDataTest, TakesItsRunFromTheRoomAndItsLooksFromTheGroup) {
  const auto tournament = Tournament(100, 200);
  // The tournament id 0 is a present regular id, not the absent one.
  EXPECT_EQ(tournament->GetTournamentId(), TournamentId(0, std::nullopt));
  EXPECT_TRUE(tournament->GetTournamentId().IsValid());
  EXPECT_EQ(tournament->TournamentGroupId(), 4);
  EXPECT_EQ(tournament->RoomId(), 31);
  EXPECT_EQ(tournament->DisplayOrder(), 2);
  EXPECT_EQ(tournament->MinLevel(), 3);
  EXPECT_EQ(tournament->TutorialId(), 9);
  EXPECT_EQ(tournament->AlmostExpiredBeforeGameTime(), 0);
  // Without multipliers from the server everything weighs 0.
  EXPECT_EQ(tournament->MultiplierData()->BingoMultiplier(), 0);
  EXPECT_TRUE(IsValid(tournament));
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
