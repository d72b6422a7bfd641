#include "debug/integration_tests.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "game/bingo/post_game/post_game_reward_view_controller.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game/bingo/setup/start_round_requests.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"

namespace Tarnix::Core::IntegrationTest {

namespace {

constexpr char kGoneBeforeItsVerdict[] = "The test's object went before its verdict.";

/// A verdict holds its object weakly, so that another object can't take its place in the record.
struct Verdict {
  Weak<const SceneObject> test;
  Result result;
};

struct Record {
  std::map<const Detail::Cell*, Verdict> results;
  std::vector<std::string> failedAssertions;
};
Static<Record> record;

void Decide(const SceneObject& test, Outcome outcome, std::string reason) {
  Verdict& verdict = record->results[test.Identity()];
  if (verdict.result.outcome != Outcome::Running) return;
  verdict = {&test, {outcome, std::move(reason)}};
}

}  // namespace

void Pass(const SceneObject& test) {
  Decide(test, Outcome::Passed, {});
}

void Fail(const SceneObject& test, std::string reason) {
  Decide(test, Outcome::Failed, std::move(reason));
}

Result ResultOf(const Ref<SceneObject>& test) {
  const auto found = record->results.find(test.Identity());
  if (found != record->results.end()) return found->second.result;
  // Its handlers went with it: nothing can decide it any more.
  if (!test) return {Outcome::Failed, kGoneBeforeItsVerdict};
  return {};
}

void Assert(bool condition, std::string message) {
  if (!condition) record->failedAssertions.push_back(std::move(message));
}

const std::vector<std::string>& FailedAssertions() {
  return record->failedAssertions;
}

void Reset() {
  record->results.clear();
  record->failedAssertions.clear();
}

}  // namespace Tarnix::Core::IntegrationTest

namespace Tarnix::Game::Bingo {

namespace {

namespace Verdict = Core::IntegrationTest;
using Currency::GameCurrencyCost;
using Currency::ICurrencyCost;

Ref<Currency::ICurrencyManager> Currencies() {
  return Currency::CurrencyManagerFactory::GetCurrencyManager();
}

/// A room that the client's list lacks offers no price: the server charges its own, or refuses a
/// room that it doesn't know either, and its answer decides the test.
Ref<ICurrencyCost> CostOfCards(int roomId, int cardCount) {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(roomId);
  return room ? room->GetCardCostForCardCount(cardCount, 0) : New<GameCurrencyCost>();
}

void QueueDebugAmount(int currencyId, int64_t amount, bool isCost) {
  const Ref<ICurrencyCost> group = New<GameCurrencyCost>(currencyId, amount, true);
  const Ref<GameCurrencyAmountGroupMessage> message = Currency::ToMessage(group);
  Core::QueueEvent(
      isCost ? DebugCurrencyChangeEventMessage::MakeSpendCurrencyChangeEventMessage(message)
             : DebugCurrencyChangeEventMessage::MakeGainCurrencyChangeEventMessage(message));
}

void Flush() {
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
}

bool NamesCurrencies(const Core::GameContextData& data) {
  return data.Contains(Currency::CurrencyManager::kUserCurrencyListPropertyName);
}

/// Every answer of the server passes the test, and every error fails it.
void ListenToTheServer(Subscriptions& subscriptions, SceneObject& test) {
  const auto api = Core::TarnAPILocator::GetAPI();
  const Ref<SceneObject> object = &test;
  const auto fail = [object](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
    if (object) Verdict::Fail(*object);
  };
  subscriptions += api->SyncError().Subscribe(Closure(fail));
  subscriptions += api->APIRequestError().Subscribe(Closure(fail));
  subscriptions += api->APIRequestSuccess().Subscribe(
      Closure([object](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        if (object) Verdict::Pass(*object);
      }));
}

/// How long the grants may take to reach the server before the test counts them as refused.
constexpr float kEventsConfirmSeconds = 5;

/// The grants must reach the server before the request that spends them, which travels apart from
/// the change events. A server that refuses them for good fails the test instead of keeping it
/// waiting.
Routine AfterTheEventsAreConfirmed(Delegate<void()> then, Delegate<void()> refused) {
  const auto events = Core::ChangeEventControllerLocator::Get();
  for (float waited = 0; events->HasPendingChangeEvents(); waited += 0.1f) {
    if (waited >= kEventsConfirmSeconds) co_return refused();
    events->FlushChangeEvents(true);
    co_await WaitSeconds(0.1);
  }
  then();
}

constexpr char kCurrencyRequestError[] = "API request error on bingo game start currency check.";
constexpr char kLeftoverMissing[] =
    "User does not have expected leftover currency after having enough to start game. Expected "
    "amount: {0}";

void CheckLeftover(const SceneObject& test, int64_t leftoverCurrency, bool hasFailed) {
  if (BingoGameTestsHelper::UserHasLeftoverCurrency(leftoverCurrency)) {
    if (!hasFailed) Verdict::Pass(test);
  } else {
    Verdict::Fail(test, Format(kLeftoverMissing, leftoverCurrency));
  }
}

/// How long after its answer a currency test waits for balances that the server may still send.
constexpr float kBalancesSettleSeconds = 3;

/// The answer came with balances that are already right, or with none: what the player holds once
/// the server has had time to send any is the verdict, so that a wrong amount is reported rather
/// than waited on for ever. An update that came first has decided already.
Routine OnceTheBalancesSettle(Delegate<void()> check) {
  co_await WaitSeconds(kBalancesSettleSeconds);
  check();
}

/// A currency test's wait runs on the test's own object, and putting the object away ends it for
/// good: so the test keeps what it waits for, and its `OnEnable` starts that wait again, or the
/// test would never send its request or give its verdict. Asked again, the grants are still
/// confirmed before the request goes, and the balances have their whole time anew.
void StartTheWait(Behaviour& test, CurrencyTestWait& waiting, CurrencyTestWait wait,
                  Delegate<void()> afterTheGrants, Delegate<void()> refused,
                  Delegate<void()> check) {
  waiting = wait;
  if (wait == CurrencyTestWait::Nothing || !test.IsActiveAndEnabled()) return;
  const auto done = [&waiting](Delegate<void()> then) {
    return Closure([&waiting, then = std::move(then)] {
      waiting = CurrencyTestWait::Nothing;
      then();
    });
  };
  Core::CoroutineHelper::StartCoroutineWithBehaviour(
      wait == CurrencyTestWait::ForTheGrants
          ? AfterTheEventsAreConfirmed(done(std::move(afterTheGrants)), done(std::move(refused)))
          : OnceTheBalancesSettle(done(std::move(check))),
      &test);
}

}  // namespace

// Start.

void StartBingoGameIntegrationTests::Describe(Fields<StartBingoGameIntegrationTests>& fields) {
  fields.Optional("roomId", &StartBingoGameIntegrationTests::roomId);
  fields.Optional("cardCount", &StartBingoGameIntegrationTests::cardCount);
  fields.Optional("autoDaubCount", &StartBingoGameIntegrationTests::autoDaubCount);
  fields.Method("StartTest", &StartBingoGameIntegrationTests::StartTest);
}
REGISTER_TYPE(StartBingoGameIntegrationTests);

bool StartBingoGameIntegrationTests::TestStartGame(int roomId, int cardCount, int,
                                                   Ref<Core::IAPIRequestObserver> observer,
                                                   bool grantNeededCurrency) {
  const Ref<ICurrencyCost> cost = CostOfCards(roomId, cardCount);
  const Ref<GameCurrencyAmountGroupMessage> costGroup = Currency::ToMessage(cost);
  if (grantNeededCurrency) {
    Currencies()->GainCurrency(*Currency::GameCurrencyReward::CreateGameCurrencyReward(*cost));
    Core::QueueEvent(
        DebugCurrencyChangeEventMessage::MakeGainCurrencyChangeEventMessage(costGroup));
  }
  const auto request = New<GenerateAndStartBingoGameMessage>(
      roomId, cardCount, 0, false, costGroup, Currency::GetClientCurrencyAmountGroupMessage(), 0, 0,
      std::vector<int32_t>{}, 0, 0);
  request->allowFreeRetry = false;
  return GenerateAndStartBingoGameApiRequestHandler::MakeRequest(request, std::move(observer)) !=
         nullptr;
}

// A start held back within the handler's spacing is never answered: it fails now, rather than
// leaving the test running for good.
void StartBingoGameIntegrationTests::StartTest() {
  if (!TestStartGame(roomId, cardCount, 0, this, true)) OnAPIRequestError(nullptr, nullptr);
}

void StartBingoGameIntegrationTests::OnAPIRequestSuccess(const Ref<IAPIRequest>&,
                                                         const Ref<ResponseMessage>&) {
  Verdict::Pass(Owner());
  Finish();
}

void StartBingoGameIntegrationTests::OnAPIRequestError(const Ref<IAPIRequest>&,
                                                       const Ref<ResponseMessage>&) {
  Verdict::Fail(Owner());
  Finish();
}

void StartBingoGameIntegrationTests::Finish() {
  _isLoaded = true;
  ProgressCompleteEvent(*this);
}

// Complete.

void CompleteBingoGameIntegrationTests::Describe(
    Fields<CompleteBingoGameIntegrationTests>& fields) {
  using Self = CompleteBingoGameIntegrationTests;
  fields.Optional("roomId", &Self::roomId);
  fields.Optional("cardCount", &Self::cardCount);
  fields.Optional("rewardedExp", &Self::rewardedExp);
  fields.Optional("rewardedTickets", &Self::rewardedTickets);
  fields.Optional("numberOfBingos", &Self::numberOfBingos);
  fields.Optional("numberOfCardsBingoed", &Self::numberOfCardsBingoed);
  fields.Optional("numberOfDaubs", &Self::numberOfDaubs);
  fields.Method("StartTest", &Self::StartTest);
}
REGISTER_TYPE(CompleteBingoGameIntegrationTests);

void CompleteBingoGameIntegrationTests::TestCompleteGame(int roomId, int rewardedExp,
                                                         int rewardedTickets, int cardsPlayed,
                                                         int numberOfBingos,
                                                         int numberOfCardsBingoed,
                                                         int numberOfDaubs) {
  const int tickets = AppConstants::Instance()->TicketsCurrencyId();
  const Ref<ICurrencyCost> reward = New<GameCurrencyCost>(tickets, rewardedTickets, true);
  RoundReport report;
  report.roomId = roomId;
  report.rewardedExperience = rewardedExp;
  report.rewardedAmountGroup = Currency::ToMessage(reward);
  report.usedPowerUpMessage = New<PowerUpUseListMessage>();
  report.cardsPlayed = cardsPlayed;
  report.userDaubs = numberOfDaubs;
  report.cardsBingoed = numberOfCardsBingoed;
  report.numberBingos = numberOfBingos;
  report.globalEventScore = New<GlobalEventScoreMessage>();
  report.superTournamentScore = New<SuperTournamentScoreMessage>();
  report.gameRewardMultiplier = 0;
  report.energyBetPayouts.reset();
  Core::QueueEvent(New<CompleteBingoGameChangeEventMessage>(report));
  Flush();
  const Ref<Core::UserInfo> user = Core::UserInfo::Instance();
  user->SetExperience(SaturatingAdd(user->Experience(), rewardedExp));
  Currencies()->GainCurrency(*Currency::GameCurrencyReward::CreateGameCurrencyReward(*reward));
}

void CompleteBingoGameIntegrationTests::ListenToTheServer() {
  Bingo::ListenToTheServer(_server, Owner());
}

void CompleteBingoGameIntegrationTests::StartTest() {
  ListenToTheServer();
  TestCompleteGame(roomId, rewardedExp, rewardedTickets, cardCount, numberOfBingos,
                   numberOfCardsBingoed, numberOfDaubs);
}

void RepeatedBingoGameIntegrationTests::Describe(
    Fields<RepeatedBingoGameIntegrationTests>& fields) {
  fields.Inherit<CompleteBingoGameIntegrationTests>();
  fields.Optional("numTimes", &RepeatedBingoGameIntegrationTests::numTimes);
  fields.Method("StartTest", &RepeatedBingoGameIntegrationTests::StartTest);
}
REGISTER_TYPE(RepeatedBingoGameIntegrationTests);

void RepeatedBingoGameIntegrationTests::StartTest() {
  ListenToTheServer();
  for (int i = 0; i < numTimes; ++i) {
    StartBingoGameIntegrationTests::TestStartGame(roomId, cardCount, 0, nullptr, true);
    TestCompleteGame(roomId, rewardedExp, rewardedTickets, cardCount, numberOfBingos,
                     numberOfCardsBingoed, numberOfDaubs);
  }
}

// Currency checks.

void StartBingoGameCurrencyTests::Describe(Fields<StartBingoGameCurrencyTests>& fields) {
  fields.Optional("roomId", &StartBingoGameCurrencyTests::roomId);
  fields.Optional("cardCount", &StartBingoGameCurrencyTests::cardCount);
  fields.Optional("autodaubCount", &StartBingoGameCurrencyTests::autodaubCount);
  fields.Optional("leftoverCurrency", &StartBingoGameCurrencyTests::leftoverCurrency);
  fields.Method("StartTest", &StartBingoGameCurrencyTests::StartTest);
}
REGISTER_TYPE(StartBingoGameCurrencyTests);

void StartBingoGameCurrencyTests::StartTest() {
  _contextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &StartBingoGameCurrencyTests::HandleOnGameContextUpdated));
  const Ref<ICurrencyCost> cost = CostOfCards(roomId, cardCount);
  BingoGameTestsHelper::ClearUserCurrency();
  BingoGameTestsHelper::GrantCurrencyCost(*cost, leftoverCurrency);
  Await(CurrencyTestWait::ForTheGrants);
}

void StartBingoGameCurrencyTests::Await(CurrencyTestWait wait) {
  StartTheWait(
      *this, _waiting, wait,
      Bind(this,
           [this] {
             if (!StartBingoGameIntegrationTests::TestStartGame(roomId, cardCount, 0, this, false))
               OnAPIRequestError(nullptr, nullptr);
           }),
      Bind(this, [this] { OnAPIRequestError(nullptr, nullptr); }),
      Bind(this, [this] { CheckLeftover(Owner(), leftoverCurrency, _hasFailed); }));
}

void StartBingoGameCurrencyTests::OnAPIRequestError(const Ref<IAPIRequest>&,
                                                    const Ref<ResponseMessage>&) {
  _hasFailed = true;
  Verdict::Fail(Owner(), kCurrencyRequestError);
}

// Updates that answer the grants before the request don't count: the verdict waits for the
// request's own answer, and the currencies that the server sends with or after it.
void StartBingoGameCurrencyTests::HandleOnGameContextUpdated(const Core::GameContextData& data) {
  if (_answered && NamesCurrencies(data)) CheckLeftover(Owner(), leftoverCurrency, _hasFailed);
}

void StartBingoGameCurrencyTests::OnAPIRequestSuccess(const Ref<IAPIRequest>&,
                                                      const Ref<ResponseMessage>&) {
  _answered = true;
  if (BingoGameTestsHelper::UserHasLeftoverCurrency(leftoverCurrency)) {
    CheckLeftover(Owner(), leftoverCurrency, _hasFailed);
  } else {
    Await(CurrencyTestWait::ForTheBalances);
  }
}

void OpenMysteryChestCurrencyTests::Describe(Fields<OpenMysteryChestCurrencyTests>& fields) {
  fields.Optional("roomId", &OpenMysteryChestCurrencyTests::roomId);
  fields.Optional("quantity", &OpenMysteryChestCurrencyTests::quantity);
  fields.Optional("leftoverCurrency", &OpenMysteryChestCurrencyTests::leftoverCurrency);
  fields.Method("StartTest", &OpenMysteryChestCurrencyTests::StartTest);
}
REGISTER_TYPE(OpenMysteryChestCurrencyTests);

void OpenMysteryChestCurrencyTests::StartTest() {
  _contextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &OpenMysteryChestCurrencyTests::HandleOnGameContextUpdated));
  BingoGameTestsHelper::ClearUserCurrency();
  const GameCurrencyCost cost(AppConstants::Instance()->KeysCurrencyId(), 1, true);
  BingoGameTestsHelper::GrantCurrencyCost(cost, leftoverCurrency);
  Await(CurrencyTestWait::ForTheGrants);
}

void OpenMysteryChestCurrencyTests::Await(CurrencyTestWait wait) {
  StartTheWait(*this, _waiting, wait, Bind(this, [this] { OpenTheChests(); }),
               Bind(this, [this] { OnAPIRequestError(nullptr, nullptr); }),
               Bind(this, [this] { CheckLeftover(Owner(), leftoverCurrency, _hasFailed); }));
}

void OpenMysteryChestCurrencyTests::OpenTheChests() {
  const Ref<ICurrencyCost> cost =
      New<GameCurrencyCost>(AppConstants::Instance()->KeysCurrencyId(), 1, true);
  const auto open = New<OpenChestsChangeEventMessage>(quantity, roomId);
  open->currencyCostGroupMessage = Currency::ToMessage(cost);
  // The client pays as it reports, as the chests' own screen does; the server charges the same
  // and sends no balances back for it.
  Currencies()->SpendAllCurrency(*cost);
  Core::QueueEvent(open);
  Core::ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(this);
}

void OpenMysteryChestCurrencyTests::OnAPIRequestError(const Ref<IAPIRequest>&,
                                                      const Ref<ResponseMessage>&) {
  _hasFailed = true;
  Verdict::Fail(Owner(), kCurrencyRequestError);
}

// Updates that answer the grants before the request don't count: the verdict waits for the
// request's own answer, and the currencies that the server sends with or after it.
void OpenMysteryChestCurrencyTests::HandleOnGameContextUpdated(const Core::GameContextData& data) {
  if (_answered && NamesCurrencies(data)) CheckLeftover(Owner(), leftoverCurrency, _hasFailed);
}

void OpenMysteryChestCurrencyTests::OnAPIRequestSuccess(const Ref<IAPIRequest>&,
                                                        const Ref<ResponseMessage>&) {
  _answered = true;
  if (BingoGameTestsHelper::UserHasLeftoverCurrency(leftoverCurrency)) {
    CheckLeftover(Owner(), leftoverCurrency, _hasFailed);
  } else {
    Await(CurrencyTestWait::ForTheBalances);
  }
}

// Currency helpers.

void BingoGameTestsHelper::GrantCurrencyCost(const ICurrencyCost& currencyCost,
                                             int64_t leftOverCurrency) {
  for (const auto& amount : currencyCost.CurrencyAmounts()) {
    // The price is the server's: with the spare amount it stays at the end of the range.
    const int64_t granted = SaturatingAdd(amount->Amount(), leftOverCurrency);
    Currencies()->GainCurrency(Currency::GameCurrencyAmount(amount->CurrencyId(), granted));
    QueueDebugAmount(amount->CurrencyId(), granted, false);
  }
  Flush();
}

void BingoGameTestsHelper::ClearUserCurrency() {
  for (const auto& amount : Currencies()->GetUserCurrencyList()) {
    const int id = amount->CurrencyId();
    const int64_t held = amount->Amount();
    Currencies()->SpendAllCurrency(GameCurrencyCost(id, held, true));
    QueueDebugAmount(id, held, true);
  }
  Flush();
}

// A balance of nothing is not a holding: the currencies that were cleared and not granted again
// stay listed at 0. A spare amount was granted, so some currency must hold it.
bool BingoGameTestsHelper::UserHasLeftoverCurrency(int64_t leftoverCurrency) {
  const int64_t expected = std::max<int64_t>(leftoverCurrency, 0);
  bool holdsAny = false;
  for (const auto& amount : Currencies()->GetUserCurrencyList()) {
    if (amount->Amount() == 0) continue;
    if (amount->Amount() != expected) return false;
    holdsAny = true;
  }
  return holdsAny || expected == 0;
}

// A made-up reward screen.

void TestPostGame::Describe(Fields<TestPostGame>& fields) {
  fields.Method("ShowTestPostGameView", &TestPostGame::ShowTestPostGameView);
}
REGISTER_TYPE(TestPostGame);

void TestPostGame::ShowTestPostGameView() {
  const auto result = New<BingoGameResult>();
  result->numberOfDaubs = 41;
  result->numberOfBingos = 2;
  result->bingoWinCalledNumbers = {3};
  // The screen reads the bingo-called box from a source; the round's own rank serves.
  PostGameRewardRoomDataConfig config{
      .VoicePrefix = "female",
      .BingoCalledDataSource = New<PostGameRewardBingoCalledDataSource>(result),
  };
  // Shown again, the new screen takes the last one's place: the test keeps only one to take down.
  if (const auto shown = std::exchange(_controller, nullptr)) shown->Dismiss();
  _controller =
      New<PostGameRewardViewController>(result, std::move(config), Closure([] {}), Closure([] {}));
  PostGameRewardViewController::Present(_controller, UI::ViewPresentation::Immediate);
}

void TestPostGame::OnDestroy() {
  if (const auto controller = std::exchange(_controller, nullptr)) controller->Dismiss();
}

}  // namespace Tarnix::Game::Bingo

namespace Tarnix::MysteryBox {

void PlayMysteryBoxIntegrationTests::Describe(Fields<PlayMysteryBoxIntegrationTests>& fields) {
  fields.Optional("mysteryBoxType", &PlayMysteryBoxIntegrationTests::mysteryBoxType);
  fields.Optional("playMysteryBoxTimes", &PlayMysteryBoxIntegrationTests::playMysteryBoxTimes);
  fields.Method("StartTest", &PlayMysteryBoxIntegrationTests::StartTest);
}
REGISTER_TYPE(PlayMysteryBoxIntegrationTests);

void PlayMysteryBoxIntegrationTests::TestMysteryBox(int type) {
  const Ref<IMysteryBoxManager> manager = MysteryBoxManagerFactory::GetManager(type);
  const Ref<Currency::ICurrencyCost> cost = manager->PlayCost();
  if (cost) {
    Core::QueueEvent(DebugCurrencyChangeEventMessage::MakeGainCurrencyChangeEventMessage(
        Currency::ToMessage(cost)));
    Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(
        *Currency::GameCurrencyReward::CreateGameCurrencyReward(*cost));
  }
  const PlayMysteryBoxResult result = manager->PlayMysteryBox();
  namespace Verdict = Core::IntegrationTest;
  Verdict::Assert(result.success, "The mystery box play failed.");
  Verdict::Assert(result.selectedPayout && result.selectedPayout != Payouts::NullPayout::Instance(),
                  "The mystery box drew no payout.");
  Verdict::Assert(!result.payoutPool.empty(), "The mystery box's pool held no payout.");
}

void PlayMysteryBoxIntegrationTests::StartTest() {
  Game::Bingo::ListenToTheServer(_server, Owner());
  const Ref<IMysteryBoxManager> manager = MysteryBoxManagerFactory::GetManager(mysteryBoxType);
  const Ref<Core::UserInfo> user = Core::UserInfo::Instance();
  user->SetLevel(manager->MinLevel());
  Core::QueueEvent(New<DebugSetUserLevelChangeEventMessage>(manager->MinLevel()));
  for (int i = 0; i < playMysteryBoxTimes; ++i) TestMysteryBox(mysteryBoxType);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
}

}  // namespace Tarnix::MysteryBox
