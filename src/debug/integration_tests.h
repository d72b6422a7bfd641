#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_data.h"
#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}

// Components that drive the live client against a server and report to the integration-test
// record: rounds started and completed, mystery chests opened and mystery boxes played, each with
// the currency it needs granted first. A test scene holds them and starts them.
namespace Tarnix::Core::IntegrationTest {

enum class Outcome { Running, Passed, Failed };

struct Result {
  Outcome outcome = Outcome::Running;
  std::string reason;
};

/// The first verdict on a test's object stands.
void Pass(const SceneObject& test);
void Fail(const SceneObject& test, std::string reason = {});
/// Nothing yet: running. A test whose object went before any verdict has failed.
Result ResultOf(const Ref<SceneObject>& test);
/// A failed check of the test that runs now, kept with its message.
void Assert(bool condition, std::string message);
const std::vector<std::string>& FailedAssertions();
/// Forgets every verdict and assertion.
void Reset();

}  // namespace Tarnix::Core::IntegrationTest

namespace Tarnix::Game::Bingo {

class PostGameRewardViewController;

/// Starts one round through the real start request, with its cost granted first.
class StartBingoGameIntegrationTests final : public Behaviour,
                                             public Core::IAPIRequestObserver,
                                             public Core::IProgressNotifier {
 public:
  static void Describe(Fields<StartBingoGameIntegrationTests>& fields);

  /// Asks for `cardCount` cards of the room, offering their cost; with `grantNeededCurrency` the
  /// player first gains it, which a debug event tells the server. False when the start handler
  /// held the request back, so that no answer will come.
  static bool TestStartGame(int roomId, int cardCount, int autoDaubCount,
                            Ref<Core::IAPIRequestObserver> observer, bool grantNeededCurrency);

  void StartTest();
  float Progress() const override { return _isLoaded ? 1 : 0; }

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;

  int roomId = 1;
  int cardCount = 1;
  int autoDaubCount = 0;

 private:
  void Finish();

  bool _isLoaded = false;
};

/// Reports one finished round; the first answer of any request passes it, and the first error or
/// sync error fails it.
class CompleteBingoGameIntegrationTests : public Behaviour, public Core::IProgressNotifier {
 public:
  static void Describe(Fields<CompleteBingoGameIntegrationTests>& fields);

  static void TestCompleteGame(int roomId, int rewardedExp, int rewardedTickets, int cardsPlayed,
                               int numberOfBingos, int numberOfCardsBingoed, int numberOfDaubs);

  virtual void StartTest();
  /// A report has no answer of its own to wait for: it never counts as loaded.
  float Progress() const override { return _isLoaded ? 1 : 0; }

  int roomId = 1;
  int cardCount = 1;
  int rewardedExp = 50;
  int rewardedTickets = 10;
  int numberOfBingos = 1;
  int numberOfCardsBingoed = 1;
  int numberOfDaubs = 10;

 protected:
  void ListenToTheServer();
  void OnDestroy() override { _server.Clear(); }

 private:
  bool _isLoaded = false;
  Subscriptions _server;
};

/// Starts and completes rounds `numTimes` times in a row.
class RepeatedBingoGameIntegrationTests final : public CompleteBingoGameIntegrationTests {
 public:
  static void Describe(Fields<RepeatedBingoGameIntegrationTests>& fields);

  void StartTest() override;

  int numTimes = 100;
};

/// With the player's currency cleared and the cost granted with some to spare, a start must leave
/// exactly the spare amount of every currency.
/// What a currency test waits for across frames.
enum class CurrencyTestWait { Nothing, ForTheGrants, ForTheBalances };

class StartBingoGameCurrencyTests final : public Behaviour, public Core::IAPIRequestObserver {
 public:
  static void Describe(Fields<StartBingoGameCurrencyTests>& fields);

  void StartTest();
  void HandleOnGameContextUpdated(const Core::GameContextData& data);

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;

  int roomId = 1;
  int cardCount = 1;
  int autodaubCount = 0;
  int leftoverCurrency = 0;

 private:
  void Await(CurrencyTestWait wait);
  void OnEnable() override { Await(_waiting); }
  void OnDestroy() override { _contextUpdated.Reset(); }

  bool _hasFailed = false;
  bool _answered = false;
  CurrencyTestWait _waiting = CurrencyTestWait::Nothing;
  Subscription _contextUpdated;
};

/// The same check for opening mystery chests with a key.
class OpenMysteryChestCurrencyTests final : public Behaviour, public Core::IAPIRequestObserver {
 public:
  static void Describe(Fields<OpenMysteryChestCurrencyTests>& fields);

  void StartTest();
  void HandleOnGameContextUpdated(const Core::GameContextData& data);

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override;

  int roomId = 1;
  int quantity = 1;
  int leftoverCurrency = 0;

 private:
  void OpenTheChests();
  void Await(CurrencyTestWait wait);
  void OnEnable() override { Await(_waiting); }
  void OnDestroy() override { _contextUpdated.Reset(); }

  bool _hasFailed = false;
  bool _answered = false;
  CurrencyTestWait _waiting = CurrencyTestWait::Nothing;
  Subscription _contextUpdated;
};

namespace BingoGameTestsHelper {
/// Grants every amount of the cost plus `leftOverCurrency` of its currency, and flushes.
void GrantCurrencyCost(const Currency::ICurrencyCost& currencyCost, int64_t leftOverCurrency);
/// Spends all of every currency the player holds, and flushes.
void ClearUserCurrency();
/// Every amount the player holds is max(0, leftover), and one is held when that is above 0;
/// balances of nothing are not held.
bool UserHasLeftoverCurrency(int64_t leftoverCurrency);
}  // namespace BingoGameTestsHelper

/// Shows the reward screen of a made-up round: 41 daubs, 2 bingos, the winning call 3.
class TestPostGame final : public Behaviour {
 public:
  static void Describe(Fields<TestPostGame>& fields);

  void ShowTestPostGameView();

 private:
  /// The screen goes with the test's object.
  void OnDestroy() override;

  Ref<PostGameRewardViewController> _controller;
};

}  // namespace Tarnix::Game::Bingo

namespace Tarnix::MysteryBox {

/// Plays a mystery box of a type `playMysteryBoxTimes` times, its price granted first.
class PlayMysteryBoxIntegrationTests final : public Behaviour {
 public:
  static void Describe(Fields<PlayMysteryBoxIntegrationTests>& fields);

  /// Three checks: the play succeeded, drew a real payout, from a pool that had one.
  static void TestMysteryBox(int mysteryBoxType);

  void StartTest();

  int mysteryBoxType = 0;
  int playMysteryBoxTimes = 1;

 private:
  void OnDestroy() override { _server.Clear(); }

  Subscriptions _server;
};

}  // namespace Tarnix::MysteryBox
