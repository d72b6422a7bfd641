#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "client/api/request_observer.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "tests/support/client/test_server.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// An engine whose data folder outlives it, and the local server in this process. Nothing of the
/// game runs yet: a journey boots it, and `ClientTest` starts only the services.
class ServerTest : public EngineTest {
 protected:
  explicit ServerTest(EngineOptions options = TestEngineOptions());
  ~ServerTest() override;

  /// Quits as a player would, and starts an empty engine on the same data `secondsAway` later.
  /// `whileStopped` runs in between, when no engine is there to see.
  void RestartEngine(double secondsAway = 1, const std::function<void()>& whileStopped = {});
  /// The same after a crash: nothing more is sent or written.
  void CrashEngine(double secondsAway = 1);
  /// Runs `work` while the files that the workers write in order wait their turn, and returns a
  /// copy of the data folder as a crash at that moment leaves it, for `CrashEngineLeaving`.
  std::filesystem::path DataFolderWhileWritesWait(const std::function<void()>& work);
  /// The same when the sync error that answers the request `send` makes has been handled: from the
  /// start of its report the workers' writes wait, and the folder is copied once the request's own
  /// observer, told last, has heard it.
  std::filesystem::path DataFolderAfterSyncError(
      const std::function<void(Ref<Core::IAPIRequestObserver>)>& send);
  /// A crash that leaves the data folder as `left` holds it; `left` is used up.
  void CrashEngineLeaving(const std::filesystem::path& left, double secondsAway = 1);

  const std::filesystem::path& DataFolder() const { return _options.dataDirectory; }

  /// The player's level as the server keeps it, with the experience at which that level begins;
  /// the client sees it at its next login, so set it before the start.
  void SetStoredLevel(int level);
  /// A point of experience short of that level, which the next round's experience reaches.
  void SetStoredJustShortOfLevel(int level);

  TestServer server;

 private:
  /// Returns the time at which it stopped.
  DateTime StopEngine();
  void StartEngine(DateTime time);

  EngineOptions _options;
};

/// Counts the answers that a request hears, for a test that sends one itself.
class AnswerCounter final : public Core::IAPIRequestObserver {
 public:
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    ++successes;
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    ++errors;
  }

  int successes = 0;
  int errors = 0;
};

/// The client's services against that server, without scenes or screens.
///
///     class WalletTest : public ClientTest {
///       void LoadModels(Core::GameContextController& context) override { ... }
///     };
///     TEST_F(WalletTest, SpendingReachesTheServer) {
///       StartClient();
///       ...
///       Flush();
///       EXPECT_EQ(server.Stored<WalletMessage>("Wallet")->coins, 5);
///     }
class ClientTest : public ServerTest {
 protected:
  using ServerTest::ServerTest;

  /// Registers the test's models, at every start. "UserInfo", "AppConstants", "AppStrings" and the
  /// system-data version are there already. Settings can be changed here, on their configurators.
  virtual void LoadModels(Core::GameContextController& context) {}

  /// Starts the services and reads the offline cache. Returns whether that was complete.
  bool StartOffline();
  /// Runs frames until the login has ended; returns whether it succeeded.
  [[nodiscard]] bool LogIn();
  /// Both of those. The login must succeed.
  void StartClient();
  void RestartClient(double secondsAway = 1);

  /// Sends the queued change events and waits until the server has confirmed them all. A sync
  /// error fails the test.
  void Flush();
  /// Runs frames until no blocking request is left.
  void Settle();
  /// Runs frames until the request that `answers` observes has ended, in success or failure; a
  /// request that isn't blocking needs this, as `Settle` doesn't wait for it. Fails the test if no
  /// answer comes within `seconds`.
  void AwaitAnswer(const AnswerCounter& answers, double seconds = 10);
  /// Hands the game context these models as an answer of the server would, beside the user's own
  /// record, without asking the server.
  void DeliverModels(Core::GameContextController::Models models);

  Core::GameContextController& Context() const { return *_context; }
  Core::ChangeEventController& Events() const { return *_events; }

 private:
  Weak<Core::GameContextController> _context;
  Weak<Core::ChangeEventController> _events;
};

}  // namespace Tarnix::Testing
