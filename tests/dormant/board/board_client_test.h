#pragma once

#include "client/context/game_context_controller.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {

/// A client signed in against the local server with the board's model, whose board host is
/// `host`, and whose change events wait until the test sends them. What the login queued is
/// already sent.
template <class Host>
class BoardClientTest : public ClientTest {
 protected:
  using ClientTest::ClientTest;

  void LoadModels(Core::GameContextController& context) override {
    CellBoard::SharedBoard::Instance()->InitGameContextModel(context, "Board",
                                                             Core::CacheDataType::User, true);
  }

  void SetUp() override {
    ClientTest::SetUp();
    CellBoard::CellBoardHostLocator::Set(host);
    BeforeLogin();
    StartClient();
    Flush();
    Events().SetCantSendOnTimer(true);
  }

  /// The host is installed, and the client not yet started.
  virtual void BeforeLogin() {}

  Ref<Host> host = New<Host>();
};

}  // namespace Tarnix::Testing
