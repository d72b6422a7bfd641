/*
 * Checks that the debug reporters add a testing player's state to a flush that something else has
 * caused, with the values of that moment. Each test spawns a reporter, changes a sound setting to
 * give the timed flush something to send, and reads what the server received.
 */
#include "debug/client_state_reports.h"

#include "client/context/user_info.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ClientStateReportsTest = ClientTest;
using Report = SendClientGlobalEventProgressStateChangeEventMessage;

TEST_F(ClientStateReportsTest, OnlyATestersTimedFlushCarriesOne) {
  StartClient();
  const auto ordinary = Spawn<SendClientGlobalEventProgressState>();
  RunFrames(2);
  // For a player who isn't testing, the reporter is gone within two frames.
  EXPECT_FALSE(ordinary);

  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  // The mark is set on the server, and this flush lets the client learn of it before the reporter
  // is spawned.
  Flush();
  Spawn<SendClientGlobalEventProgressState>();
  RunSeconds(30);
  EXPECT_TRUE(server.ReceivedEvents<Report>().empty());  // a report starts no flush

  UserInfo::Instance()->SetMusicSoundEnabled(false);
  RunSeconds(30);
  EXPECT_EQ(server.ReceivedEvents<Report>().size(), 1u);
}

// The report's lists are refilled for each flush; each report keeps the balances of its own time.
TEST_F(ClientStateReportsTest, EachCurrencyReportCarriesTheBalancesOfItsOwnFlush) {
  using Balances = SendClientCurrencyStateChangeEventMessage;
  StartClient();
  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  Flush();
  Spawn<SendClientCurrencyState>();
  const auto gems = [](const Balances& report) {
    return report.legacyUserCurrencyState->data.GetOr(1);
  };
  const auto legacy = Currency::LegacyCurrencyManagerFactory::GetCurrencyManager();
  const int before = legacy->CurrencyAmount(Currency::CurrencyType::FAVORPOINTS);
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  RunSeconds(30);
  legacy->AddCurrency(25, Currency::CurrencyType::FAVORPOINTS);
  // Set back to true, so that it is again a change.
  UserInfo::Instance()->SetMusicSoundEnabled(true);
  RunSeconds(30);

  const auto reports = server.ReceivedEvents<Balances>();
  ASSERT_EQ(reports.size(), 2u);
  // Had both reports shared one list, this one would show the added 25 as well.
  EXPECT_EQ(gems(*reports[0]), before);
  EXPECT_EQ(gems(*reports[1]), before + 25);
  EXPECT_EQ(reports[1]->legacyUserCurrencyState->data.Keys(), (std::vector<int32_t>{1, 0}))
      << "gems before coins";
}

}  // namespace
}  // namespace Tarnix::Testing
