#include <functional>
#include <string>

#include "base/build_config.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/login_controller.h"
#include "game/shell/loading/connection_error_presenter.h"
#include "game_data/connection/connection_error_handler.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kTitle[] = "connection_error_dialog/Panel/Title/Label";
constexpr char kMessage[] = "connection_error_dialog/Panel/Body/Message";
constexpr const char* kTheTemplatesWords = kConnectionErrorTemplateWords;

/// One way the game comes to the dialog, what a player of a release build reads there, and the
/// line that a debug build shows in its place for its developers.
struct Trouble {
  std::string name;
  std::function<void(TestServer&)> happen;
  std::string title;
  std::string message;
  std::string debugLine;  // empty where every build reads the same
};

void Flush() {
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
}

void LogIn() {
  Core::LoginController::Instance()->Login(true);
}

const Trouble kTroubles[] = {
    {"lost_connection", [](TestServer& server) { server.FailNext(Fault::Unreachable), Flush(); },
     "No connection", kTheTemplatesWords, "0: ConnectFailure\nPROD"},
    {"server_error", [](TestServer& server) { server.FailNext(Fault::ServerError), Flush(); },
     "No connection", kTheTemplatesWords, "500: ProtocolError\nPROD"},
    {"refused_login",
     [](TestServer& server) { server.FailNext<LoginMessage>(Fault::Refuse), LogIn(); },
     "No connection", kTheTemplatesWords, "400: Refused by the test.\nPROD"},
    {"maintenance", [](TestServer& server) { server.FailNext(Fault::Maintenance), LogIn(); },
     "No connection", kTheTemplatesWords, "-1999: Down for maintenance.\nPROD"},
    {"full_disk",
     [](TestServer&) {
       const auto response = New<ResponseMessage>(
           New<ErrorMessage>(Core::LoginController::kNoRoomToKeepTheAccount, 0));
       Core::ConnectionErrorHandler::ShowConnectionError(response, false);
     },
     "No room to save", Core::LoginController::kNoRoomToKeepTheAccount, ""},
};

class ConnectionErrorWordsJourney : public JourneyTest,
                                    public ::testing::WithParamInterface<Trouble> {
 protected:
  void TearDown() override {
    Core::ConnectionErrorView::ShowsWhatFailed() = kDebugBuild;
    JourneyTest::TearDown();
  }

  void Meet(const Trouble& trouble) {
    Boot();
    trouble.happen(server);
    player.WaitForConnectionError();
    player.Wait(0.5);
  }
};

// A player reads words, never a code or the environment the build talks to; only the full disk
// isn't the connection's fault, and says so.
TEST_P(ConnectionErrorWordsJourney, APlayerReadsWordsAndNoCode) {
  Core::ConnectionErrorView::ShowsWhatFailed() = false;
  Meet(GetParam());
  player.Screenshot("connection_error_" + GetParam().name);
  EXPECT_EQ(player.Read(kTitle), GetParam().title);
  EXPECT_EQ(player.Read(kMessage), GetParam().message);
  player.Tap("connection_error_dialog/Retry");
  player.WaitForLobby();
}

// A debug build's developers read what failed, with its code, and where.
TEST_P(ConnectionErrorWordsJourney, ADebugBuildSaysWhatFailedAndWhere) {
  Core::ConnectionErrorView::ShowsWhatFailed() = true;
  Meet(GetParam());
  player.Screenshot("connection_error_" + GetParam().name + "_debug");
  EXPECT_EQ(player.Read(kTitle), GetParam().title);
  const std::string& expected =
      GetParam().debugLine.empty() ? GetParam().message : GetParam().debugLine;
  EXPECT_EQ(player.Read(kMessage), expected);
}

INSTANTIATE_TEST_SUITE_P(Troubles, ConnectionErrorWordsJourney, ::testing::ValuesIn(kTroubles),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Tarnix::Game
