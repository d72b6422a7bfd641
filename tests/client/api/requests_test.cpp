#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/format.h"
#include "client/api/api_config.h"
#include "client/api/connection_tracking.h"
#include "client/api/http/direct_transports.h"
#include "client/api/http/engine_transports.h"
#include "client/api/http/failing_requests.h"
#include "client/api/http_request_factory.h"
#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "core/time/time_utils.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/runtime/time.h"
#include "platform/device/reachability.h"
#include "platform/tracking/qz_log.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/game_server.h"
#include "server/new_accounts.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::ElementsAre;
using ::testing::StartsWith;

/// Notes each outcome as "ok" or as "code type message".
struct Outcomes final : IAPIRequestObserver {
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    heard.push_back("ok");
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    const auto error = response->GetErrorMessage();
    heard.push_back(Format("{0} {1} {2}", error->code, error->errorType, error->message));
  }

  std::vector<std::string> heard;
};

class RequestsTest : public ClientTest {
 protected:
  void SetUp() override {
    StartClient();
    Events().SetCantSendOnTimer(true);
    server.calls.clear();
  }

  void SendBlocking() { ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(&outcomes); }
  TarnAPISettings& Settings() { return *TarnAPIConfigurator::Instance()->settings; }
  int Timeout() { return TarnAPILocator::GetAPI()->ApiConfig()->RequestTimeout(); }

  void AnswerWith(const Bytes& body) {
    Http::SetBackend(std::make_unique<InProcessBackend>([body](const HttpRequest&) {
      return HttpResponse::Reply(200, {body.begin(), body.end()});
    }));
  }

  Outcomes outcomes;
};

TEST_F(RequestsTest, BlockingRequestsTakeTurnsAndOthersPassThem) {
  server.SetLatency(1);
  SendBlocking();
  SendBlocking();
  ITarnAPIExtensions::PerformRequest<SetDeviceTokenMessage>(&outcomes);
  RunSeconds(0.5);
  EXPECT_EQ(server.CountCalls<ApplyChangesMessage>(), 1);
  EXPECT_EQ(server.CountCalls<SetDeviceTokenMessage>(), 1);
  Settle();
  EXPECT_THAT(outcomes.heard, ElementsAre("ok", "ok", "ok"));
}

TEST_F(RequestsTest, ARequestBehindAFailedOneIsNeverSent) {
  server.FailNext(Fault::Unavailable);
  SendBlocking();
  SendBlocking();
  RunSeconds(1);
  EXPECT_THAT(outcomes.heard,
              ElementsAre("-1 0 Previous blocking call failed", "503 1 ProtocolError"));
  EXPECT_EQ(server.calls.size(), 1u);
}

// A tracker of the server's reach that throws is logged; the caller and the calls behind still
// hear.
TEST_F(RequestsTest, AListenerOfTheServersReachThatThrowsLeavesTheCallersToHear) {
  const auto fail = [] { throw InvalidOperationError("A listener failed."); };
  const Subscription answered = ServerReachability::Answered().Subscribe(Closure(fail));
  const Subscription unreachable = ServerReachability::Unreachable().Subscribe(Closure(fail));
  ExpectLoggedError("A listener failed.");
  SendBlocking();
  SendBlocking();
  Settle();
  server.FailNext(Fault::Unavailable);
  SendBlocking();
  Settle();
  EXPECT_THAT(outcomes.heard, ElementsAre("ok", "ok", "503 1 ProtocolError"));
}

TEST_F(RequestsTest, OnlyConnectionErrorsAreRetriedAndNotForEveryMethod) {
  Settings().numRetriesOnConnError = 2;
  const auto sendsWhile = [&](Fault fault) {
    server.calls.clear();
    server.SetFault(fault);
    SendBlocking();
    Settle();
    return server.calls.size();
  };
  EXPECT_EQ(sendsWhile(Fault::EmptyReply), 3u);
  EXPECT_THAT(outcomes.heard, ElementsAre("500 0 Empty Response from Server."));
  // A server that asks to be called again later, as one does when a peer holds too many calls.
  EXPECT_EQ(sendsWhile(Fault::Unavailable), 3u);
  EXPECT_EQ(sendsWhile(Fault::Refuse), 1u);
  Settings().retryMethodBlacklist = {"applyChanges"};
  EXPECT_EQ(sendsWhile(Fault::EmptyReply), 1u);
}

// Each attempt is polled by itself: an answer that comes after a retry is heard once, and the
// next request goes once.
TEST_F(RequestsTest, AnAnswerAfterRetriesIsHeardOnce) {
  Settings().numRetriesOnConnError = 2;
  server.FailNext(Fault::EmptyReply);
  server.FailNext(Fault::EmptyReply);
  SendBlocking();
  SendBlocking();
  Settle();
  EXPECT_THAT(outcomes.heard, ElementsAre("ok", "ok"));
  EXPECT_EQ(server.CountCalls<ApplyChangesMessage>(), 4);
}

// A transport started again, by a caller that goes again with the same exchange, sends nothing
// more, and keeps the one answer.
TEST_F(RequestsTest, EachTransportSendsOnceHoweverOftenItIsStarted) {
  // The backend serves the fixture's own requests after the test, too.
  const auto sent = std::make_shared<int>(0);
  Http::SetBackend(std::make_unique<InProcessBackend>([sent](const HttpRequest&) {
    ++*sent;
    return HttpResponse::Reply(200, "answer");
  }));
  const std::string url = "http://server/unity_api.php";
  const HttpHeaders headers{{"Content-Type", "application/x-protobuf"}};
  for (const Ref<IHttpRequest>& exchange :
       {Ref<IHttpRequest>(New<HttpAsynchronousRequest>(url, "server", "body", headers, 20, 20)),
        Ref<IHttpRequest>(New<HttpSynchronousRequest>(url, "server", "body", headers, 20, 20)),
        Ref<IHttpRequest>(New<HttpEngineRequest>(url, "body", headers)),
        Ref<IHttpRequest>(New<HttpEngineWebRequest>(url, "body", headers, 20))}) {
    const IHttpRequest& transport = *exchange;
    SCOPED_TRACE(TypeName(typeid(transport)));
    *sent = 0;
    exchange->Start();
    exchange->Start();
    ASSERT_TRUE(RunUntil([&] { return !exchange->Poll(); }));
    exchange->Start();
    RunSeconds(0.5);
    EXPECT_EQ(*sent, 1);
    EXPECT_FALSE(exchange->HasError()) << exchange->ErrorMessage();
    EXPECT_EQ(IHttpRequestExtensions::ResponseLength(*exchange), 6);
    EXPECT_FALSE(exchange->Poll());
    exchange->Dispose();
  }
}

TEST_F(RequestsTest, EachTransportTimesOutInItsOwnWords) {
  server.SetFault(Fault::Silent);
  for (const auto type : {APIRequestType::HttpWebRequest, APIRequestType::EngineWww,
                          APIRequestType::EngineWebRequest}) {
    Settings().requestType = type;
    const double deadline = Time::Real() + Timeout();
    SendBlocking();
    Settle();
    EXPECT_NEAR(Time::Real(), deadline, 1.1);
  }
  RequestBuilder::WithMessage<ApplyChangesMessage>()
      .WithIsSynchronous(true)
      .WithObserver(&outcomes)
      .Perform();
  Settle();
  EXPECT_THAT(outcomes.heard,
              ElementsAre("0 1 RequestCanceled", "500 0 Empty Response from Server.",
                          "0 1 Timed out", "0 1 Timeout"));
}

TEST_F(RequestsTest, ATimeoutRunsItsLengthThoughTheClocksJumpMeanwhile) {
  server.SetFault(Fault::Silent);
  // The game's clock corrected by an hour to the server's, and the device's set back by a day.
  const auto jump = [](int64_t skew, int64_t deviceSeconds) {
    TimeUtils::SetTimeSkew(TimeUtils::TimeSkew() + skew);
    Time::UseSteppedClock(Time::UtcNow().AddSeconds(deviceSeconds - Time::Real()));
  };
  for (const auto type : {APIRequestType::HttpWebRequest, APIRequestType::EngineWww,
                          APIRequestType::EngineWebRequest}) {
    for (const auto [skew, deviceSeconds] : {std::pair<int64_t, int64_t>(3600, 0), {0, -86400}}) {
      SCOPED_TRACE(Format("{0} {1} {2}", type, skew, deviceSeconds));
      Settings().requestType = type;
      const double deadline = Time::Real() + Timeout();
      SendBlocking();
      RunSeconds(1);
      jump(skew, deviceSeconds);
      Settle();
      EXPECT_NEAR(Time::Real(), deadline, 1.1);
      jump(-skew, -deviceSeconds);
    }
  }
  EXPECT_EQ(outcomes.heard.size(), 6u);
}

TEST_F(RequestsTest, TheTimeoutFollowsTheConnectionAndOutlivesARun) {
  for (const auto& [fault, timeout] : {std::pair(Fault::Refuse, 60),
                                       {Fault::Unreachable, 120},
                                       {Fault::None, 60},
                                       {Fault::EmptyReply, 120}}) {
    server.FailNext(fault);
    SendBlocking();
    Settle();
    EXPECT_EQ(Timeout(), timeout);
  }
  RestartEngine();
  StartOffline();
  EXPECT_EQ(Timeout(), 120);
}

TEST_F(RequestsTest, EveryErrorButTheServersRefusalLengthensTheTimeout) {
  ITarnAPI& api = *TarnAPILocator::GetAPI();
  TarnAPIConfig config(0, api);
  for (const auto [type, timeout] : {std::pair(ErrorMessage::ErrorType::CallResultError, 60),
                                     {static_cast<ErrorMessage::ErrorType>(7), 120},
                                     {ErrorMessage::ErrorType::CallResultError, 120}}) {
    const auto error = New<ErrorMessage>("refused", 400);
    error->errorType = type;
    api.APIRequestError()(New<ApplyChangesMessage>(), New<ResponseMessage>(error));
    EXPECT_EQ(config.RequestTimeout(), timeout) << static_cast<int>(type);
  }
  api.APIRequestSuccess()(New<ApplyChangesMessage>(), New<ResponseMessage>());
  EXPECT_EQ(config.RequestTimeout(), 60);
  config.Dispose();
}

TEST_F(RequestsTest, AnAuthoredBaseTimeoutOfAnySizeDoublesWithoutWrapping) {
  TarnAPIConfig config(std::numeric_limits<int>::max(), *TarnAPILocator::GetAPI());
  config.UpdateTimeout(false);
  EXPECT_EQ(config.RequestTimeout(), std::numeric_limits<int>::max());
  config.UpdateTimeout(true);
  EXPECT_EQ(config.RequestTimeout(), TarnAPIConfig::kMaxTimeout);
  config.Dispose();
}

TEST_F(RequestsTest, AnAnswerThatCannotBeDecodedIsAnError) {
  const auto badModel = New<ResponseMessage>();
  badModel->callResult->success = true;
  badModel->gameContext = Bytes();
  badModel->modelKeys = {"UserInfo"};
  badModel->modelValues = {{0xff, 0xff}};
  // A header that can't be read is no better: the request still ends, and as a failure.
  const auto badHeader = New<ResponseMessage>();
  badHeader->callResult->success = true;
  badHeader->gameContext = Bytes{0xff, 0xff};
  for (const Bytes& body : {Bytes{0xff, 0xff}, badModel->Serialize(), badHeader->Serialize()}) {
    AnswerWith(body);
    SendBlocking();
    Settle();
  }
  EXPECT_THAT(outcomes.heard,
              ElementsAre(StartsWith("0 0 "), StartsWith("0 0 "), StartsWith("0 0 ")));
  EXPECT_FALSE(TarnAPILocator::GetAPI()->IsSessionEstablished());
}

// A request that waited behind an answer which ended the session goes with none, not with the
// token that there was when it was made.
TEST_F(RequestsTest, ARequestBehindAnAnswerThatEndsTheSessionGoesWithout) {
  const std::string token = TarnAPILocator::GetAPI()->SessionToken();
  ASSERT_FALSE(token.empty());
  // Shared with the backend, which outlives the test: the quit's flush still goes through it.
  const auto sent = std::make_shared<std::vector<std::string>>();
  Http::SetBackend(std::make_unique<InProcessBackend>([sent](const HttpRequest& request) {
    const Bytes body(request.body.begin(), request.body.end());
    sent->push_back(
        ProtobufMessage::Deserialize<ApplyChangesMessage>(body)->GetRequestMessage()->st);
    const auto answer = New<ResponseMessage>();
    answer->callResult->success = true;
    const Bytes reply = answer->Serialize();
    return HttpResponse::Reply(200, {reply.begin(), reply.end()});
  }));
  SendBlocking();
  SendBlocking();
  Settle();
  EXPECT_THAT(*sent, ElementsAre(token, ""));
  EXPECT_THAT(outcomes.heard, ElementsAre("ok", "ok"));
  EXPECT_FALSE(TarnAPILocator::GetAPI()->IsSessionEstablished());
}

struct ThrowingFactory final : IHttpRequestFactory {
  Ref<IHttpRequest> MakeHttpRequest(const IRequest&, std::string, HttpHeaders) override {
    throw IoError("out of sockets");
  }
};

TEST_F(RequestsTest, ATransportThatCannotStartDoesNotJamTheQueue) {
  ExpectLoggedError("out of sockets");
  HttpRequestFactoryLocator::SetFactory(New<ThrowingFactory>());
  SendBlocking();
  Settle();
  HttpRequestFactoryLocator::SetFactory(nullptr);
  SendBlocking();
  Settle();
  EXPECT_THAT(outcomes.heard, ElementsAre("0 1 Invalid HTTP Request", "ok"));
}

TEST_F(RequestsTest, AnAddressThatCannotBeParsedIsAnHttpError) {
  RestartEngine();
  Initialization::AppConfig::Instance()->SetApiConnectUrl("not an address");
  StartOffline();
  for (const bool isSynchronous : {false, true}) {
    RequestBuilder::WithMessage<ApplyChangesMessage>()
        .WithIsSynchronous(isSynchronous)
        .WithObserver(&outcomes)
        .Perform();
    Settle();
  }
  // The synchronous transport raises what the engine refuses once it has ended, and the request
  // ends as the invalid exchange that stands in for it.
  ExpectLoggedError("cannot be sent");
  EXPECT_THAT(outcomes.heard, ElementsAre("0 1 UnknownError", "0 1 Invalid HTTP Request"));
}

// An answer that asks the client to drop its data is not sent again, even as a connection error,
// and its caller hears of it only after the sync error has been raised.
TEST_F(RequestsTest, AnAnswerThatDropsTheLocalDataIsNotRetriedAndReportsTheSyncErrorFirst) {
  Settings().numRetriesOnConnError = 2;
  const auto reset = New<ResponseMessage>(New<ErrorMessage>("gone", 502));
  reset->callResult->error->errorType = ErrorMessage::ErrorType::HTTPError;
  reset->callResult->clearLocalData = true;
  const auto sends = std::make_shared<int>(0);
  const Bytes body = reset->Serialize();
  Http::SetBackend(std::make_unique<InProcessBackend>([sends, body](const HttpRequest&) {
    ++*sends;
    return HttpResponse::Reply(200, {body.begin(), body.end()});
  }));
  // One listener that throws is logged, and the one after it still hears.
  const Subscription fails = TarnAPILocator::GetAPI()->SyncError().Subscribe(
      Closure([](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        throw InvalidOperationError("A listener failed.");
      }));
  const Subscription sync = TarnAPILocator::GetAPI()->SyncError().Subscribe(
      Closure([this](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        outcomes.heard.push_back("sync");
      }));
  ExpectLoggedError("A listener failed.");
  SendBlocking();
  Settle();
  EXPECT_EQ(*sends, 1);
  EXPECT_THAT(outcomes.heard, ElementsAre("sync", "502 1 gone"));
}

// The client's clock takes the server's time from an answer whose request asked for it, as read
// halfway through the exchange; other answers leave it.
TEST_F(RequestsTest, AnAnswerThatAsksSetsTheClockToTheServersTime) {
  const int64_t skew = TimeUtils::TimeSkew();
  const auto serverAheadBy = [&](int64_t seconds) {
    server.alterReply = [seconds](ResponseMessage& reply) {
      const auto userInfo = New<UserInfoMessage>();
      userInfo->serverTime = static_cast<int32_t>(TimeUtils::UnixTime() + seconds);
      reply.modelKeys = {"UserInfo"};
      reply.modelValues = {New<SelfDescribingProtobufMessage>(*userInfo)->Serialize()};
    };
  };
  serverAheadBy(1000);
  RequestBuilder::WithMessage<ApplyChangesMessage>().WithObserver(&outcomes).Perform();
  Settle();
  EXPECT_EQ(TimeUtils::TimeSkew(), skew);

  RequestBuilder::WithMessage<ApplyChangesMessage>()
      .WithObserver(&outcomes)
      .WithUpdateTimeSkew(true)
      .Perform();
  Settle();
  EXPECT_NEAR(TimeUtils::TimeSkew(), 1000, 1);

  serverAheadBy(-1000);
  RequestBuilder::WithMessage<ApplyChangesMessage>()
      .WithObserver(&outcomes)
      .WithUpdateTimeSkew(true)
      .Perform();
  Settle();
  server.alterReply = nullptr;
  EXPECT_NEAR(TimeUtils::TimeSkew(), -1000, 1);
  EXPECT_THAT(outcomes.heard, ElementsAre("ok", "ok", "ok"));
  TimeUtils::SetTimeSkew(skew);
}

TEST_F(RequestsTest, ABanIsRememberedUntilALoginSucceeds) {
  const auto ban = New<ResponseMessage>(New<ErrorMessage>("banned", 403));
  ban->callResult->error->errorType = ErrorMessage::ErrorType::CallResultError;
  AnswerWith(ban->Serialize());
  EXPECT_FALSE(LogIn());

  RestartEngine();
  StartOffline();
  EXPECT_FALSE(LoginController::Instance()->UseAsyncLogin());
  EXPECT_TRUE(LogIn());
  EXPECT_TRUE(LoginController::Instance()->UseAsyncLogin());
}

using LoginTest = ClientTest;

// A listener of the login's start that throws is logged: the others hear, and the login goes on.
TEST_F(LoginTest, AListenerOfTheLoginsStartThatThrowsLeavesTheOthersToHear) {
  StartOffline();
  const Subscription fails = LoginController::OnLoginStart().Subscribe(
      Closure([] { throw InvalidOperationError("A listener failed."); }));
  int started = 0;
  const Subscription hears = LoginController::OnLoginStart().Subscribe(Closure([&] { ++started; }));
  ExpectLoggedError("A listener failed.");
  EXPECT_NO_THROW(LoginController::Instance()->Login(true));
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(RunUntil([] { return LoginController::Instance()->isLoggedIn; }));
}

TEST_F(LoginTest, AFailedLoginIsRetriedFiveTimesEverMoreSlowly) {
  StartOffline();
  int errorsShown = 0;
  LoginController::ConnectionErrorHook() =
      Bind(&Context(), [&](const Ref<ResponseMessage>&) { ++errorsShown; });
  server.SetFault(Fault::Unavailable);
  LoginController::Instance()->Login(true);
  LoginController::Instance()->Login(true);
  for (int second = 0; second < 14000; ++second) engine->RunFrame(1);

  ASSERT_EQ(server.calls.size(), 6u);
  for (int retry = 1; retry <= 5; ++retry) {
    EXPECT_NEAR(server.calls[retry].realTime - server.calls[retry - 1].realTime, 60 << retry, 2);
  }
  EXPECT_EQ(errorsShown, 1);  // nobody waits for the automatic ones

  server.SetFault(Fault::None);
  for (int second = 0; second < 500; ++second) engine->RunFrame(1);
  EXPECT_TRUE(LoginController::Instance()->isLoggedIn);
}

// The game asks for a login again when an answer shows that the server lacks its change events.
// An answer that comes within a second of the login, as one sent behind it does, still gets that
// login, once logins may go again, rather than only at the next automatic retry a minute on.
TEST_F(LoginTest, ALoginAskedForJustAfterOneSucceededGoesOnceLoginsMay) {
  StartOffline();
  LoginController& login = *LoginController::Instance();
  const auto logins = [&] {
    return std::ranges::count(server.calls, std::string("login"), &TestServer::Received::method);
  };
  bool askedAgain = false;
  const Subscription answerBehindIt = LoginController::OnLoginSuccess().Subscribe(
      Bind(&Context(), [&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        if (std::exchange(askedAgain, true)) return;
        login.isLoggedIn = false;
        login.forceTimedOutLogin = true;
      }));
  RunSeconds(10);
  login.Login(true);
  for (int frame = 0; frame < 50; ++frame) engine->RunFrame(0.1);
  ASSERT_TRUE(askedAgain);
  EXPECT_EQ(logins(), 2);
  EXPECT_TRUE(login.isLoggedIn);
}
// A peer that has made its few new accounts at once is told when it may make the next (429, with
// the seconds in "Retry-After"). A new player's login there waits as long and goes again by
// itself: no error is shown, and the next account is the player's.
TEST_F(LoginTest, ALoginTurnedAwayForAWhileGoesAgainOnceTheServerSaysItMay) {
  StartOffline();
  int errorsShown = 0;
  LoginController::ConnectionErrorHook() =
      Bind(&Context(), [&](const Ref<ResponseMessage>&) { ++errorsShown; });
  server.peer = "127.0.0.1";
  for (int i = 0; i < Server::NewAccounts::kAtOnce; ++i) {
    const auto other = New<LoginMessage>();
    other->asid = Format("another device {0}", i);
    const Bytes body = other->Serialize();
    const Server::WebReply reply = server.Game().Handle(
        {true,
         Format("{0}?messageType={1}", Server::GameServer::kApiPath, other->GetSerializationKey()),
         std::string(body.begin(), body.end()), server.peer});
    ASSERT_EQ(reply.status, 200) << i;
  }

  LoginController::Instance()->Login(true);
  for (int second = 0; second < Server::NewAccounts::kSecondsApart + 5; ++second)
    engine->RunFrame(1);
  ASSERT_EQ(server.calls.size(), 2u);
  EXPECT_NEAR(server.calls[1].realTime - server.calls[0].realTime,
              Server::NewAccounts::kSecondsApart, 2);
  EXPECT_TRUE(LoginController::Instance()->isLoggedIn);
  EXPECT_EQ(errorsShown, 0);
}

// A wait longer than the client takes, or one after it has waited its turns, is the error it is.
TEST_F(RequestsTest, ACallTurnedAwayForLongerThanTheClientWaitsIsAnError) {
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest&) {
    server.calls.push_back({});
    HttpResponse refused = HttpResponse::Reply(429);
    refused.retryAfter = server.calls.size() == 1 ? 1 : 3600;
    return refused;
  }));
  SendBlocking();
  for (int second = 0; second < 10; ++second) engine->RunFrame(1);
  EXPECT_EQ(server.calls.size(), 2u);
  EXPECT_THAT(outcomes.heard, ElementsAre("429 1 ProtocolError"));
}

// The session is the login's: a request made while the login was on its way, as a start that
// logs in behind the cached game does, goes with it rather than with none.
TEST_F(LoginTest, ARequestMadeWhileTheLoginIsOnItsWayGoesWithItsSession) {
  StartOffline();
  server.SetLatency(1);
  LoginController::Instance()->Login(true);
  RunSeconds(0.1);
  Outcomes outcomes;
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(&outcomes);
  Settle();
  EXPECT_TRUE(LoginController::Instance()->isLoggedIn);
  EXPECT_THAT(outcomes.heard, ElementsAre("ok"));
}

/// What a transport factory reads of a request.
struct FixedRequest final : IRequest {
  FixedRequest(bool synchronous, APIRequestType type) : synchronous(synchronous), type(type) {}
  std::string Url() const override { return "http://127.0.0.1:1/unity_api.php"; }
  std::string Host() const override { return "127.0.0.1"; }
  Ref<IAPIRequest> Message() const override { return nullptr; }
  APIRequestType RequestType() const override { return type; }
  bool IsSynchronous() const override { return synchronous; }
  bool IsBlockingCall() const override { return false; }
  int Timeout() const override { return 5; }
  bool synchronous;
  APIRequestType type;
};

// A flush on pause must leave before the app stops, whatever transport the settings name; any
// type the settings don't know takes the usual one.
TEST_F(RequestsTest, TheSynchronousFlagChoosesTheTransportBeforeTheRequestType) {
  const Ref<IHttpRequestFactory> factory = HttpRequestFactoryLocator::GetFactory();
  ASSERT_TRUE(As<HttpRequestFactory>(factory));
  EXPECT_EQ(HttpRequestFactoryLocator::GetFactory(), factory);
  const auto transportFor = [&](bool synchronous, int type) {
    const Ref<IHttpRequest> exchange = factory->MakeHttpRequest(
        *New<FixedRequest>(synchronous, static_cast<APIRequestType>(type)), "", {});
    const IHttpRequest& made = *exchange;
    const std::string name = TypeName(typeid(made));
    exchange->Dispose();
    return name.substr(name.rfind('.') + 1);
  };
  EXPECT_EQ(transportFor(true, 2), "HttpSynchronousRequest");
  EXPECT_EQ(transportFor(false, 0), "HttpAsynchronousRequest");
  EXPECT_EQ(transportFor(false, 1), "HttpEngineRequest");
  EXPECT_EQ(transportFor(false, 2), "HttpEngineWebRequest");
  EXPECT_EQ(transportFor(false, 7), "HttpAsynchronousRequest");

  // The substitutes: one that has failed before it starts, one that never ends.
  const auto invalid = New<InvalidHttpRequest>();
  EXPECT_FALSE(invalid->Poll());
  EXPECT_TRUE(invalid->HasError());
  EXPECT_EQ(invalid->ErrorMessage(), "Invalid HTTP Request");
  EXPECT_EQ(invalid->StatusCode(), 0);
  EXPECT_FALSE(IHttpRequestExtensions::HasData(*invalid));
  const auto stuck = New<AlwaysTimeoutHttpRequestFactory>()->MakeHttpRequest(
      *New<FixedRequest>(false, APIRequestType::HttpWebRequest), "", {});
  EXPECT_TRUE(stuck->Poll());
  EXPECT_FALSE(stuck->HasError());
}

using Row = std::map<std::string, std::string>;

/// A back end that hands out rows of both connection categories and keeps each sent row by its
/// columns, as the real trackers name and fill them.
class ConnectionRows final : public QzLog::QzLogger {
 public:
  Ref<QzLog::QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
    if (category == ConnectionTracker::kCatConnection) return _connections;
    if (category == ConnectionErrorTracker::CAT_CONNECTION_ERROR) return _errors;
    return nullptr;
  }

  std::vector<Row> connections;
  std::vector<Row> errors;
  // The records themselves, as the trackers filled them.
  std::vector<Ref<const ConnectionTrackData>> connectionRecords;
  std::vector<Ref<const ConnectionErrorTrackData>> errorRecords;

 private:
  template <class RealTracker, class TrackData>
  struct Keeper final : QzLog::CategoryTracker<TrackData> {
    Keeper(std::vector<Row>& rows, std::vector<Ref<const TrackData>>& records)
        : rows(rows), records(records) {}
    QzLog::Columns SchemaKeyArray() const override { return real->SchemaKeyArray(); }
    QzLog::Columns Values(const TrackData& row) override { return real->Values(row); }
    void LogWithTrackData(const QzLog::QzLogTrackData& sent) override {
      const QzLog::Columns values = this->ConstructArrayWithTrackData(&sent);
      const QzLog::Columns keys = SchemaKeyArray();
      EXPECT_EQ(values.size(), keys.size());
      Row& row = rows.emplace_back();
      for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i) row[keys[i]] = values[i];
      records.push_back(Cast<const TrackData>(&sent));
    }

    // The error tracker hears the client's failures as soon as it is made.
    Ref<RealTracker> real = New<RealTracker>();
    std::vector<Row>& rows;
    std::vector<Ref<const TrackData>>& records;
  };

  Ref<QzLog::QzLogTracker> _connections =
      New<Keeper<ConnectionTracker, ConnectionTrackData>>(connections, connectionRecords);
  Ref<QzLog::QzLogTracker> _errors =
      New<Keeper<ConnectionErrorTracker, ConnectionErrorTrackData>>(errors, errorRecords);
};

TEST_F(RequestsTest, EveryExchangeIsARowAndEveryFailureAnotherOnceTheLoggerTakesThem) {
  Settings().numRetriesOnConnError = 2;
  const std::string method = New<ApplyChangesMessage>()->GetSerializationKey();

  // The local sink hands out no rows: the failure leaves the details for the next row in place.
  auto errorTracker = New<ConnectionErrorTracker>();
  ConnectionErrorTracker::Context()["serializedRequestMessage"] = "kept";
  server.SetFault(Fault::EmptyReply);
  SendBlocking();
  Settle();
  EXPECT_EQ(ConnectionErrorTracker::Context().GetOr("serializedRequestMessage"), "kept");
  ConnectionErrorTracker::Context().Clear();

  const auto rows = New<ConnectionRows>();
  QzLog::QzLogger::SetInstance(rows);
  SendBlocking();
  Settle();
  // Each attempt is a row, with the count of the failures before it.
  ASSERT_EQ(rows->connections.size(), 3u);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Row& row = rows->connections[attempt];
    EXPECT_EQ(row.at("NumConnectionErrors"), std::to_string(attempt));
    EXPECT_EQ(row.at("Method"), method);
    EXPECT_FALSE(row.at("RequestType").empty());
    // The length of the body that went, envelope and all.
    EXPECT_GT(std::stoll(row.at("RequestSize")), 20);
    EXPECT_EQ(row.at("Code"), "500");
    EXPECT_EQ(row.at("ErrorMessage"), "Empty Response from Server.");
    EXPECT_EQ(row.at("ErrorType"), "0");
    EXPECT_EQ(row.at("IsConnectionError"), "True");
    EXPECT_EQ(row.at("IsSyncError"), "False");
    // The failure above has doubled the time-out, and retries keep that of the first attempt.
    EXPECT_EQ(row.at("CurrentTimeout"), "120");
    EXPECT_LE(std::stoll(row.at("StartTimeMS")), std::stoll(row.at("EndTimeMS")));
  }
  // The failure that is reported, once its retries are used up, is a row for each error tracker:
  // the one made above and the one the back end holds.
  ASSERT_EQ(rows->errors.size(), 2u);
  for (const Row& row : rows->errors) {
    EXPECT_EQ(row.at("Method"), "applyChanges");
    EXPECT_EQ(row.at("Code"), "500");
    EXPECT_EQ(row.at("Message"), "Empty Response from Server.");
    EXPECT_EQ(row.at("NumConnectionErrors"), "2");
    EXPECT_EQ(row.at("RequestTimeout"), "120");
    EXPECT_EQ(row.at("SerializedRequestMessage"), "null");
    EXPECT_EQ(row.at("ResponseDataLegnth"), "-1");
  }
  // Each row is a record of its own columns, under their own names.
  ASSERT_EQ(rows->errorRecords.size(), 2u);
  const ConnectionErrorTrackData& failure = *rows->errorRecords[0];
  EXPECT_EQ(failure.message, "Empty Response from Server.");
  EXPECT_EQ(failure.code, 500);
  EXPECT_EQ(failure.networkReachability, rows->errors[0].at("NetworkReachability"));
  ASSERT_EQ(rows->connectionRecords.size(), 3u);
  const ConnectionTrackData& attempt = *rows->connectionRecords[2];
  EXPECT_EQ(attempt.errorMessage, "Empty Response from Server.");
  EXPECT_EQ(attempt.numConnectionErrors, 2);
  EXPECT_EQ(attempt.networkReachability, rows->connections[2].at("NetworkReachability"));

  rows->connections.clear();
  rows->errors.clear();
  server.SetFault(Fault::None);
  SendBlocking();
  Settle();
  ASSERT_EQ(rows->connections.size(), 1u);
  const Row& success = rows->connections[0];
  EXPECT_EQ(success.at("Code"), "0");
  EXPECT_EQ(success.at("ErrorMessage"), "");
  EXPECT_EQ(success.at("ErrorType"), "0");
  EXPECT_EQ(success.at("IsConnectionError"), "False");
  EXPECT_EQ(success.at("NumConnectionErrors"), "0");
  EXPECT_NE(success.at("ResponseSize"), "0");
  EXPECT_TRUE(rows->errors.empty());

  // A tracker that its last holder let go hears no more failures: only the back end's writes.
  const Weak<ConnectionErrorTracker> dropped = errorTracker;
  errorTracker = nullptr;
  Settings().numRetriesOnConnError = 0;
  server.SetFault(Fault::EmptyReply);
  SendBlocking();
  Settle();
  EXPECT_EQ(rows->errors.size(), 1u);
  EXPECT_FALSE(dropped.Lock());
}

}  // namespace
}  // namespace Tarnix::Testing
