// What a client could make the server hold, against the real server: each case asks it to keep
// more than an honest client ever gives it, and is refused or bounded, while the honest calls
// beside it are taken.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "protocol/messages/bingo/lobby/visits.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/user/user_stats.gen.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

class MemoryAttacksTest : public LocalServerTest {};

// The game reports four flags and selections (bet modes, collections, a new customization, and the
// selected customization by category); nothing else that it counts reaches the server.
TEST_F(MemoryAttacksTest, OnlyTheStatisticsThatTheGameHasAreKept) {
  const struct {
    std::string key;
    std::string subkey;
    bool taken;
  } cases[] = {
      {"BetModes", "IntroViewSeen", true},
      {"Collections", "MultipleCollectionLevelsIntroViewSeen", true},
      {"HasNewGameCustomization", "", true},
      {"SelectedGameCustomization", "1", true},
      {"SelectedGameCustomization", "4", true},
      {"BetModes", "LastUsedMultiplier", false},  // the client keeps it, and reports it never
      {"HasNewGameCustomization", "x", false},
      {"SelectedGameCustomization", "", false},
      {"SelectedGameCustomization", "04", false},
      {"SelectedGameCustomization", "+4", false},
      {"SelectedGameCustomization", "-1", false},
      {"SelectedGameCustomization", "99", false},  // no item of the catalogue is of it
      {"SelectedGameCustomization", "2147483648", false},
      {"Anything", "", false},
      {std::string(1900, 'k'), "", false},
      {"BetModes", std::string(1900, 'k'), false},
  };
  for (const auto& stat : cases) {
    EXPECT_EQ(Apply(New<UpdateUserStatChangeEventMessage>(7, stat.key, stat.subkey)), stat.taken)
        << stat.key.substr(0, 40) << "/" << stat.subkey.substr(0, 40);
  }
}

// A visit of a tournament group is kept for the player and sent back at every login: only one of a
// group that the server offers, a regular tournament's or the flash bracket's, is taken, where any
// id was, and 2,000 a call made the list as long as an attacker pleased.
TEST_F(MemoryAttacksTest, OnlyTheVisitsOfOfferedTournamentGroupsAreKept) {
  const struct {
    int group;
    bool taken;
  } cases[] = {{1, true}, {100, true}, {1, true}, {2, false}, {123456, false}, {-1, false}};
  for (const auto& visit : cases) {
    EXPECT_EQ(Apply(New<VisitTournamentGroupChangeEventMessage>(visit.group)), visit.taken)
        << visit.group;
  }
  const auto visited =
      Model<VisitedTournamentGroupIdListMessage>(LogIn(), "VisitedTournamentGroupIdList");
  ASSERT_TRUE(visited);
  EXPECT_THAT(visited->values, testing::ElementsAre(1, 100));
}

// An attacker's five calls of 1,990 long keys each took the server's memory up by half a
// gigabyte, and every login's answer to 19 MB.
TEST_F(MemoryAttacksTest, ManyNewStatisticsLeaveThePlayersRecordAsSmallAsTheGamesOwn) {
  const auto honest = New<UpdateUserStatChangeEventMessage>(1, "SelectedGameCustomization", "2");
  ASSERT_TRUE(Apply(honest));
  std::vector<Ref<IChangeEvent>> forged;
  for (int i = 0; i < 1990; ++i) {
    forged.push_back(New<UpdateUserStatChangeEventMessage>(
        i, std::to_string(i) + std::string(1900, 'k'), std::to_string(i)));
  }
  const auto response = Send(New<ApplyChangesMessage>(), forged);
  EXPECT_TRUE(response->callResult->clearLocalData);

  const auto stats = Model<SharedUserStatDictionaryMessage>(LogIn(), "UserStats");
  ASSERT_TRUE(stats);
  EXPECT_THAT(stats->data.Keys(), testing::ElementsAre("SelectedGameCustomization"));
  EXPECT_LT(stats->Serialize().size(), 2048u);
}

// Every player that ever called stayed in memory, records, counters and sessions: one peer's 5,000
// logins took the server from 24 to 242 MB.
TEST_F(MemoryAttacksTest, OnlyThePlayersInUseAreHeldAndTheStoreAnswersForTheRest) {
  ASSERT_TRUE(Apply(New<UpdateUserStatChangeEventMessage>(1, "BetModes", "IntroViewSeen")));
  const int phone = server->PlayerOf("phone");
  const size_t heldBefore = server->PlayersHeld();
  // Players of the phone's stripe of memory, each in use after it.
  for (size_t i = 1; i <= GameServer::kPlayersPerStripe; ++i) {
    server->WithPlayer(phone + static_cast<int>(i) * GameServer::kStripes,
                       [](Call& call) { ++call.Counter("Calls"); });
  }
  EXPECT_EQ(server->PlayersHeld(), heldBefore + GameServer::kPlayersPerStripe - 1);

  // The phone's session, its events' numbering and its records come back from the store.
  ASSERT_TRUE(Apply(New<UpdateUserStatChangeEventMessage>(1, "HasNewGameCustomization", "")));
  const auto stats = Model<SharedUserStatDictionaryMessage>(LogIn(), "UserStats");
  ASSERT_TRUE(stats);
  EXPECT_THAT(stats->data.Keys(),
              testing::UnorderedElementsAre("BetModes", "HasNewGameCustomization"));
  EXPECT_EQ(server->ChangeEventVersion(phone), version);
  server->WithPlayer(phone + GameServer::kStripes,
                     [](Call& call) { EXPECT_EQ(call.Counter("Calls"), 1); });
}

}  // namespace
}  // namespace Tarnix::Testing
