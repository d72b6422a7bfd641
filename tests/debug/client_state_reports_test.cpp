#include "debug/client_state_reports.h"

#include "client/context/user_info.h"
#include "engine/authoring/fields.h"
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
  EXPECT_FALSE(ordinary);

  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  Flush();
  Spawn<SendClientGlobalEventProgressState>();
  RunSeconds(30);
  EXPECT_TRUE(server.ReceivedEvents<Report>().empty());  // a report starts no flush

  UserInfo::Instance()->SetMusicSoundEnabled(false);
  RunSeconds(30);
  EXPECT_EQ(server.ReceivedEvents<Report>().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::Testing
