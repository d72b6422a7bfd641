/*
 * Runs the client's login flow and its four HTTP transports against real loopback sockets, since
 * the stalls, refusals and dropped connections tested here need a true peer. One fixture hosts a
 * game server over HTTP and points the engine at the network backend; other tests replace that
 * server with raw sockets that follow a script. A test starts an exchange, lets `AwaitNetwork` run
 * engine frames until polling says it has ended, and then reads its error, status and body. Real
 * threads and the wall clock are in play, so each test joins its threads before it closes or drops
 * what they use.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "base/errors.h"
#include "base/format.h"
#include "client/api/http/direct_transports.h"
#include "client/api/http/engine_transports.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "engine/net/http.h"
#include "engine/net/http_backend.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/http_host.h"
#include "server/new_accounts.h"
#include "tests/client/api/test_certificate.h"
#include "tests/support/client/client_test.h"

// The client and the local server over real connections.
namespace Tarnix::Testing {
namespace {

using namespace Core;

/// Like `RunUntil`, but the game's clock all but stands still while the network does its work.
bool AwaitNetwork(FunctionRef<bool()> condition) {
  // Each pass sleeps at least a millisecond but gives the engine only 0.0001 seconds, so 30,000
  // passes take thirty real seconds or more and just three of game time. Time-outs counted in game
  // time therefore hardly advance while a socket is waited for.
  for (int wait = 0; wait < 30'000 && !condition(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Engine::Current().RunFrame(0.0001);
  }
  // The condition is asked once more after it has held, so it must give the same answer when
  // repeated. Polling an ended exchange does.
  return condition();
}

// `host` is declared after `game`, which it is built from, so it is also the first of the two to
// be destroyed.
class SocketTest : public ClientTest {
 protected:
  // Runs after the base fixture's constructor and before any test body, so what a test starts goes
  // out over sockets.
  SocketTest() { Http::SetBackend(MakeNetworkBackend()); }

  void TearDown() override {
    // The client is taken down while the server still listens, so a last request sent on the way
    // out finds someone to answer it.
    ClientTest::TearDown();
    host.reset();
  }

  // Not the fixture's server, whose clock is the engine's and so belongs to the main thread.
  Server::GameServer game{{.contentDirectory = engine->Options().contentDirectory}};
  // Optional so that a test can take the server away halfway and see the next call refused. The
  // address is asked of the host at run time rather than written into the tests.
  std::optional<Server::HttpHost> host{std::in_place, game, 0};
};

TEST_F(SocketTest, TheClientReachesACustomAddressAsAProxy) {
  Initialization::AppConfig::Instance()->UseServer(host->Address());
  StartOffline();
  LoginController::Instance()->Login(true);
  ASSERT_TRUE(AwaitNetwork([] { return LoginController::Instance()->isLoggedIn; }));

  UserInfo::Instance()->SetMusicSoundEnabled(false);
  // Pausing flushes the pending change. The check below does not wait, so the server must have
  // handled the change by the time this call returns.
  engine->SetPaused(true);
  game.WithPlayer(UserInfo::Instance()->Id(), [](Server::Call& call) {
    EXPECT_FALSE(call.User().settings->soundSettings->isMusicSoundEnabled);
  });
}

/// A peer that opens a connection and sends its request's head a byte at a time, for ever.
class Trickler {
 public:
  // A constructor can't use the fatal assertions, which return from a void function, so the result
  // is left in `connected` for the test to assert.
  explicit Trickler(int port) {
    sockaddr_in address{.sin_family = AF_INET,
                        .sin_port = htons(static_cast<uint16_t>(port)),
                        .sin_addr = {htonl(INADDR_LOOPBACK)}};
    connected = connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Trickler() { close(_socket); }

  /// What arrives until the server closes the connection or the time is up.
  std::string ReadAll(std::chrono::milliseconds time) {
    // Reads without blocking, so that the deadline holds even against a silent server. A result of
    // 0 means that the peer closed, while a negative one usually means that nothing has come yet.
    // The caller gets the same text either way: an empty one doesn't tell a closed connection from
    // a quiet one.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline) {
      char bytes[256];
      const ssize_t read = recv(_socket, bytes, sizeof bytes, MSG_DONTWAIT);
      if (read == 0) break;
      if (read > 0) {
        text.append(bytes, static_cast<size_t>(read));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return text;
  }

  /// False once the server has closed the connection.
  bool SendAByte() {
    // The bytes spell "Paaa…", which never holds the blank line that would end a head, so the
    // server can't take the request as complete.
    const char byte = _sent++ == 0 ? 'P' : 'a';
    // Without MSG_NOSIGNAL, writing to a connection that the server has closed would raise SIGPIPE
    // and end the whole test process.
    if (send(_socket, &byte, 1, MSG_NOSIGNAL) != 1) return false;
    char reply;
    // Only 0 means closed: -1 is an open connection with nothing to read, and 1 is a byte of a
    // reply, which is used up here. A reply thus hides the close behind it until it has been read,
    // a byte a call, or until a send fails.
    return recv(_socket, &reply, 1, MSG_DONTWAIT) != 0;
  }

  bool connected = false;

 private:
  const int _socket = socket(AF_INET, SOCK_STREAM, 0);
  int _sent = 0;
};

TEST_F(SocketTest, SlowPeersCantKeepALoginOut) {
  using Clock = std::chrono::steady_clock;
  const std::string address = host->Address();
  const int port = std::stoi(address.substr(address.rfind(':') + 1));
  // Held by pointer, because a growing vector would copy the peers themselves and destroy the old
  // ones, whose destructor closes the socket that the copies share.
  std::vector<std::unique_ptr<Trickler>> peers;
  for (int i = 0; i < 24; ++i) {
    peers.push_back(std::make_unique<Trickler>(port));
    ASSERT_TRUE(peers.back()->connected);
    peers.back()->SendAByte();
  }
  std::atomic<bool> stop = false;
  std::atomic<int> open = 0;
  const auto start = Clock::now();
  std::thread trickle([&] {
    // With half a second between rounds this makes about sixteen of them, and `open` keeps the
    // count of the last. The eight seconds must outlast the time that the server gives a whole
    // request, or the final count would not be zero.
    while (!stop && Clock::now() - start < std::chrono::seconds(8)) {
      int stillOpen = 0;
      for (const auto& peer : peers) stillOpen += peer->SendAByte() ? 1 : 0;
      open = stillOpen;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });

  Initialization::AppConfig::Instance()->UseServer(address);
  StartOffline();
  LoginController::Instance()->Login(true);
  // Kept in a variable rather than asserted here: a fatal assertion would leave the test with the
  // thread unjoined, and destroying a joinable thread ends the process.
  const bool loggedIn = AwaitNetwork([] { return LoginController::Instance()->isLoggedIn; });
  // Taken before the join, which lasts until the eight seconds are over and would swamp the
  // measure.
  const auto loginTime = Clock::now() - start;
  // The thread uses `peers`, `open` and `start` by reference, and only after the join is `open`
  // the final count.
  trickle.join();
  EXPECT_TRUE(loggedIn);
  // Well before any slow peer's request ran out of time.
  EXPECT_LT(loginTime, std::chrono::seconds(3));
  // And none of them outlives the time that a whole request may take.
  EXPECT_EQ(open, 0);
}

TEST_F(SocketTest, APeersNinthWaitingConnectionTellsTheOldestToTryAgain) {
  const std::string address = host->Address();
  const int port = std::stoi(address.substr(address.rfind(':') + 1));
  std::vector<std::unique_ptr<Trickler>> peers;
  for (int i = 0; i < 9; ++i) {
    peers.push_back(std::make_unique<Trickler>(port));
    ASSERT_TRUE(peers.back()->connected);
    peers.back()->SendAByte();
    // The pause lets the server take the connections in the order they were made, so that the
    // front one really is its oldest.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string answer = peers.front()->ReadAll(std::chrono::seconds(2));
  EXPECT_THAT(answer, testing::StartsWith("HTTP/1.1 503 "));
  EXPECT_THAT(answer, testing::HasSubstr("Retry-After: 1\r\n"));
  EXPECT_EQ(peers.back()->ReadAll(std::chrono::milliseconds(200)), "") << "The newest waits on.";
}

TEST_F(SocketTest, ContentIsServedAndAnOversizedBodyIsNot) {
  const std::string content = host->Address() + Server::GameServer::kContentPath;
  EXPECT_FALSE(
      Http::SendBlocking({.url = content + "2.0/Android.unity3d", .proxy = ""}).body.empty());
  // "%2e%2e" is ".." percent-encoded. The server has to judge the path as decoded, or this would
  // climb out of the content directory.
  EXPECT_EQ(Http::SendBlocking({.url = content + "%2e%2e/server/strings.yaml", .proxy = ""}).status,
            403);
  // One byte over the limit is the smallest body that must be refused.
  EXPECT_EQ(Http::SendBlocking({.url = host->Address() + Server::GameServer::kApiPath,
                                .method = HttpMethod::Post,
                                .headers = {{"Content-Type", "application/x-protobuf"}},
                                .body = std::string(Server::GameServer::kMaxBodyBytes + 1, 'x'),
                                .proxy = ""})
                .status,
            413);
}

// Runs each test once for every transport named at the end of the file. The parameter is that
// name, and `Make` turns it into the object.
class TransportTest : public SocketTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Keeps a proxy set in the machine's environment from taking the loopback calls. The 1
  // overwrites an existing value, and the variable stays set for the rest of the process.
  TransportTest() { setenv("no_proxy", "127.0.0.1", 1); }

  /// A login, sent to its end.
  Ref<IHttpRequest> Post(const std::string& origin, const std::string& path = "/unity_api.php",
                         const std::string& device = "device") {
    // The message type goes in the query and the serialized login in the body. A `device` not used
    // before makes the server open a new account, which is what the limit on new accounts counts.
    const auto login = New<LoginMessage>();
    login->asid = device;
    const Bytes bytes = login->Serialize();
    const Ref<IHttpRequest> exchange =
        Make(origin + path + "?messageType=" + login->GetSerializationKey(),
             {bytes.begin(), bytes.end()});
    exchange->Start();
    // Only an EXPECT, as the method returns a value: an exchange that never ends fails the test
    // but is still handed back.
    EXPECT_TRUE(AwaitNetwork([&] { return !exchange->Poll(); }));
    return exchange;
  }

  // The missing first letter is deliberate: "Asynchronous" has a small s and "Synchronous" a
  // capital one, so the shared ending matches both and neither engine name.
  bool IsDirect() const { return GetParam().ends_with("ynchronous"); }

 private:
  Ref<IHttpRequest> Make(const std::string& url, const std::string& body) const {
    const HttpHeaders headers{{"Content-Type", "application/x-protobuf"}};
    if (GetParam() == "Asynchronous")
      return New<HttpAsynchronousRequest>(url, "127.0.0.1", body, headers, 20, 20);
    if (GetParam() == "Synchronous")
      return New<HttpSynchronousRequest>(url, "127.0.0.1", body, headers, 20, 20);
    if (GetParam() == "Engine") return New<HttpEngineRequest>(url, body, headers);
    // The last case takes any name not matched above, so a new parameter needs its own branch here
    // or it silently tests this transport again.
    return New<HttpEngineWebRequest>(url, body, headers, 20);
  }
};

TEST_P(TransportTest, CarriesACallAndReportsItsFailures) {
  // Copied, since `host` is empty by the time of the last call.
  const std::string address = host->Address();
  const auto success = Post(address);
  const auto response = New<ResponseMessage>();
  ASSERT_FALSE(success->HasError()) << success->ErrorMessage();
  IHttpRequestExtensions::Deserialize(*response, *success);
  EXPECT_FALSE(response->SessionToken().empty());

  const auto notFound = Post(address, "/elsewhere");
  EXPECT_TRUE(notFound->HasError());
  // The "Engine" transport reports the failure without its HTTP status, so 0 there does not mean
  // that no reply came.
  EXPECT_EQ(notFound->StatusCode(), GetParam() == "Engine" ? 0 : 404);

  // Closes the listening port, so the next connection is refused rather than left waiting.
  host.reset();
  const auto refused = Post(address);
  EXPECT_TRUE(refused->HasError());
  if (IsDirect()) EXPECT_EQ(refused->ErrorMessage(), "ConnectFailure");
  EXPECT_EQ(refused->StatusCode(), 0) << "no reply, so no HTTP status";
}

// The server's word on when to call again reaches the request through every transport that reads
// the reply's head.
TEST_P(TransportTest, ReadsWhenTheServerSaysToCallAgain) {
  using Server::NewAccounts;
  // Started before the first account is made, so that `took` can't be shorter than the time the
  // server has counted since then.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < NewAccounts::kAtOnce; ++i)
    ASSERT_FALSE(Post(host->Address(), "/unity_api.php", Format("device {0}", i))->HasError());
  const auto refused = Post(host->Address(), "/unity_api.php", "one too many");
  // Rounded up so that a part of a second counts whole. If the calls take 0.3 seconds, `took` is
  // 1, and with accounts a minute apart the accepted range below is 58 to 60.
  const int64_t took =
      std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(refused->HasError());
  if (GetParam() == "Engine") {
    EXPECT_EQ(refused->RetryAfter(), std::nullopt);
  } else {
    // A minute from the first account, less the seconds that the calls took (on a loaded machine,
    // more than one), counted on the server's whole-second clock, which may tick once more.
    EXPECT_THAT(refused->RetryAfter(),
                testing::Optional(testing::AllOf(testing::Ge(NewAccounts::kSecondsApart - took - 1),
                                                 testing::Le(NewAccounts::kSecondsApart))));
  }
}

TEST_P(TransportTest, SendsNothingToAnUntrustedCertificate) {
  const TestCertificate certificate(2048);
  httplib::SSLServer impostor(certificate.x509.get(), certificate.key.get());
  impostor.Post(".*", [](const auto&, auto&) { ADD_FAILURE() << "The request arrived."; });
  // Bound before the thread starts, because the address to call needs the port.
  const int port = impostor.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { impostor.listen_after_bind(); });

  const auto exchange = Post(Format("https://127.0.0.1:{0}", port));
  EXPECT_TRUE(exchange->HasError());
  if (IsDirect()) EXPECT_EQ(exchange->ErrorMessage(), "TrustFailure");
  // The listener's call returns only once the server is stopped, so the join has to come second.
  impostor.stop();
  listener.join();
}

TEST_F(SocketTest, TheDefaultTransportNamesTheStepThatStoodStill) {
  using enum HttpAsynchronousRequestState;
  struct Case {
    bool readsRequest;
    std::string body;
    std::string start;
    const char* error;
    /// The step whose wait ran out.
    HttpAsynchronousRequestState step;
  };
  // Eight MiB are more than the socket buffers hold when nobody reads, so the write stalls. The
  // second peer reads the head and says nothing. The third promises 50 bytes and sends 4, which
  // leaves the read of the body waiting.
  const Case cases[] = {
      {false, std::string(8 << 20, 'b'), "", "SendFailure", REQUEST_WRITTEN},
      {true, "", "", "RequestCanceled", RESPONSE_STREAM_CREATED},
      {true, "", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf", "ReceiveFailure",
       RESPONSE_READING},
  };
  for (const Case& stall : cases) {
    // Takes the connection, reads up to the blank line if asked to, and then holds it in silence.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int window = 4096;
    // Set before `listen`, so that the accepted connection inherits the small buffer and the large
    // body jams early.
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    listen(listener, 1);
    // The address was bound with port 0, which lets the system pick a free one. This reads the
    // choice back, in network byte order.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    int client = -1;
    std::thread server([&] {
      client = accept(listener, nullptr, nullptr);
      // Read a byte at a time and only up to the blank line. When `readsRequest` is false the loop
      // ends before its first read, and an empty `start` puts nothing on the wire.
      std::string request;
      for (char c;
           stall.readsRequest && !request.ends_with("\r\n\r\n") && read(client, &c, 1) == 1;)
        request += c;
      send(client, stall.start.data(), stall.start.size(), MSG_NOSIGNAL);
    });

    const auto exchange =
        New<HttpAsynchronousRequest>(Format("http://127.0.0.1:{0}/api", ntohs(address.sin_port)),
                                     "127.0.0.1", stall.body, HttpHeaders{}, 1, 1);
    EXPECT_EQ(exchange->CurrentState, UNSTARTED);
    exchange->Start();
    EXPECT_EQ(exchange->CurrentState, STARTED);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(AwaitNetwork([&] { return !exchange->Poll(); }));
    // By the step's own wait of a second, not the engine's limit that stands behind it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_TRUE(exchange->HasError());
    EXPECT_EQ(exchange->ErrorMessage(), stall.error);
    // A failure leaves the state at the step that was waiting, so the state shows where the
    // exchange stopped.
    EXPECT_EQ(exchange->CurrentState, stall.step);
    // The thread writes `client` and uses both sockets, so they are closed only after the join.
    // Until then the open connection is what keeps the client waiting.
    server.join();
    close(client);
    close(listener);
  }
}

/// One loopback peer for one exchange: it reads the request whole, sends `reply`, and then hangs
/// up or, when it `holds`, keeps the connection in silence until the client lets go. Without a
/// reply to give it only takes the port, and refuses every connection.
class ScriptedPeer {
 public:
  enum class Ending { Refuses, HangsUp, Holds };

  ScriptedPeer(Ending ending, std::string reply = {}) {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    // Bound but not yet listening, the port belongs to this peer and still refuses connections.
    // That is all that `Refuses` needs, and no thread is started for it.
    bind(_listener, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    if (ending == Ending::Refuses) return;
    listen(_listener, 1);
    // The thread holds `this`, so the peer must stay where it was built until the destructor has
    // joined it.
    _thread = std::thread([this, ending, reply = std::move(reply)] {
      const int client = accept(_listener, nullptr, nullptr);
      if (client < 0) return;
      // Never longer than a whole test, whatever the client does.
      const timeval limit{.tv_sec = 60};
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      // The request is read to its end before any close, since closing a socket with unread data
      // resets the connection and can destroy a reply still on its way.
      ReadRequest(client);
      // One `send` may take only part of a long reply, so the loop goes on from where the last one
      // stopped.
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t step = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (step <= 0) break;
        sent += static_cast<size_t>(step);
      }
      // For `HangsUp` the first test fails at once and the connection closes. For `Holds` the read
      // blocks until the client closes or the limit above runs out.
      for (char byte; ending == Ending::Holds && recv(client, &byte, 1, 0) > 0;) {
      }
      close(client);
    });
  }

  ~ScriptedPeer() {
    shutdown(_listener, SHUT_RDWR);  // which ends a wait for a connection that never came
    // Comes before the close because the thread may still be using the listener. With `Holds` it
    // waits for the client to let go, so an exchange should be over before its peer is destroyed.
    if (_thread.joinable()) _thread.join();
    close(_listener);
  }

  std::string Url() const { return Format("http://127.0.0.1:{0}/unity_api.php", port); }

  int port = 0;

 private:
  static void ReadRequest(int client) {
    std::string head;
    for (char c; !head.ends_with("\r\n\r\n") && recv(client, &c, 1, 0) == 1;) head += c;
    const size_t at = head.find("Content-Length: ");
    // "Content-Length: " is 16 characters long, so the number starts at `at + 16`, and `stoul`
    // stops at the line's end: "Content-Length: 7" gives 7. Without the header no body is
    // expected.
    size_t left = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    for (char bytes[4096]; left > 0;) {
      const ssize_t read = recv(client, bytes, std::min(left, sizeof bytes), 0);
      if (read <= 0) break;
      left -= static_cast<size_t>(read);
    }
  }

  const int _listener = socket(AF_INET, SOCK_STREAM, 0);
  std::thread _thread;
};

TEST_F(SocketTest, TheDefaultTransportsConnectionWaitsNoLongerThanItsTimeout) {
  using enum HttpAsynchronousRequestState;
  // A listener that never accepts, with its queue full: the next connection is never answered.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  listen(listener, 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<int> queued;
  // Non-blocking, because a connection that finds the queue full would otherwise hold up the test
  // itself.
  for (int i = 0; i < 4; ++i) {
    queued.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    connect(queued.back(), reinterpret_cast<sockaddr*>(&address), size);
  }

  const auto exchange =
      New<HttpAsynchronousRequest>(Format("http://127.0.0.1:{0}/api", ntohs(address.sin_port)),
                                   "127.0.0.1", "body", HttpHeaders{}, 1, 1);
  exchange->Start();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(AwaitNetwork([&] { return !exchange->Poll(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_EQ(exchange->ErrorMessage(), "RequestCanceled");
  // The message is the same as for a reply that never came, so it is the state that shows the wait
  // was for the connection.
  EXPECT_EQ(exchange->CurrentState, REQUEST_STREAM_CREATED);
  for (const int socket : queued) close(socket);
  close(listener);
}

TEST_F(SocketTest, TheDefaultTransportReadsABodyOfOneBufferInTwoReads) {
  using enum HttpAsynchronousRequestState;
  const std::string body(HttpRequestState::BUFFER_SIZE, 'b');
  const ScriptedPeer peer(
      ScriptedPeer::Ending::HangsUp,
      Format("HTTP/1.1 200 OK\r\nContent-Length: {0}\r\n\r\n{1}", body.size(), body));
  const auto exchange =
      New<HttpAsynchronousRequest>(peer.Url(), "127.0.0.1", "request", HttpHeaders{}, 20, 20);
  exchange->Start();
  std::vector<HttpAsynchronousRequestState> seen{exchange->CurrentState};
  EXPECT_TRUE(AwaitNetwork([&] {
    const bool running = exchange->Poll();
    // Looked at after every poll, the last included, so that the final state is recorded. Steps
    // passed between two polls are missed, which is why the test asks for order and not for a full
    // list.
    if (exchange->CurrentState != seen.back()) seen.push_back(exchange->CurrentState);
    return !running;
  }));
  EXPECT_TRUE(std::ranges::is_sorted(seen)) << "The steps go in their order.";
  EXPECT_EQ(seen.back(), RESPONSE_READING);
  EXPECT_FALSE(exchange->HasError());
  EXPECT_EQ(*exchange->ByteStream(), body);
  // The last read was the empty one that ended the body, and left the full one in the buffer.
  EXPECT_EQ(std::string_view(exchange->RequestState().ResponseBuffer.data(), body.size()), body);
}

TEST_F(SocketTest, ADirectTransportStartsAtSuccessAndSendsNothingUntilStarted) {
  // The time-outs go in as seconds and are kept as milliseconds: 3 becomes 3000, and 0 stays 0.
  const HttpSynchronousRequest exchange("http://127.0.0.1:1/unity_api.php", "127.0.0.1", "body",
                                        {{"Accept", "application/x-protobuf"}}, 3, 0);
  EXPECT_EQ(exchange.RequestState().RequestData, "body");
  EXPECT_EQ(exchange.RequestState().ConnectionTimeout, std::chrono::milliseconds(3000));
  EXPECT_EQ(exchange.RequestState().StreamTimeout, std::chrono::milliseconds(0));
  EXPECT_FALSE(exchange.HasError());
  // An exchange that has not started already reads as a success with status 200, so its outcome
  // means something only after it has been started and has ended.
  EXPECT_EQ(exchange.ErrorMessage(), "Success");
  EXPECT_EQ(exchange.StatusCode(), 200);
  ASSERT_NE(exchange.ByteStream(), nullptr);
  EXPECT_EQ(*exchange.ByteStream(), "");
  EXPECT_EQ(exchange.Bytes(), nullptr);
  EXPECT_EQ(exchange.Progress(), 0);
  EXPECT_EQ(exchange.RequestStats(), nullptr);
}

TEST_F(SocketTest, BothDirectTransportsEndEachFailureAlikeButWhereAStepStoodStill) {
  using enum ScriptedPeer::Ending;
  // Three full buffers and 100 bytes more, so the body takes at least four reads and does not end
  // on a buffer's edge.
  const std::string body(3 * HttpRequestState::BUFFER_SIZE + 100, 'b');
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: ";
  struct Case {
    const char* name;
    ScriptedPeer::Ending ending;
    std::string reply;
    /// Seconds, for the connection and the reply, and for a stream that stands still.
    int connectionTimeout, streamTimeout;
    const char* synchronous;
    const char* asynchronous;
    int statusCode;
    std::string received;
  };
  // A stall is given 2 seconds in the field that should catch it and 30 in the other, so a
  // transport that watched the wrong limit would take far longer. `ok` stops right after
  // "Content-Length: ", so each row adds its own length.
  const Case cases[] = {
      {"refused", Refuses, "", 30, 30, "ConnectFailure", "ConnectFailure", 0, ""},
      {"unknown host", Refuses, "", 30, 30, "NameResolutionFailure", "NameResolutionFailure", 0,
       ""},
      {"no reply", Holds, "", 2, 30, "Timeout", "RequestCanceled", 0, ""},
      {"error status", HangsUp, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy",
       30, 30, "ProtocolError", "ProtocolError", 503, ""},
      {"dropped mid-body", HangsUp, ok + "50\r\n\r\nhalf", 30, 30, "SendFailure", "ReceiveFailure",
       0, ""},
      {"stalled mid-body", Holds, ok + "50\r\n\r\nhalf", 30, 2, "Timeout", "ReceiveFailure", 0, ""},
      {"empty body", HangsUp, ok + "0\r\n\r\n", 30, 30, "Success", "Success", 200, ""},
      {"several pieces", HangsUp, Format("{0}{1}\r\n\r\n{2}", ok, body.size(), body), 30, 30,
       "Success", "Success", 200, body},
  };
  for (const Case& test : cases) {
    for (const bool synchronous : {true, false}) {
      SCOPED_TRACE(Format("{0}, {1}", test.name, synchronous ? "synchronous" : "asynchronous"));
      const ScriptedPeer peer(test.ending, test.reply);
      // The name is a `const char*`, so one side is made a string to compare the text and not the
      // pointers. The top-level domain "invalid" is reserved and never resolves.
      const std::string host =
          test.name == std::string("unknown host") ? "no-such-host.invalid" : "127.0.0.1";
      const std::string url = Format(
          "http://{0}:{1}/unity_api.php?messageType=Tarnix.Core.LoginMessage", host, peer.port);
      const HttpHeaders headers{{"Content-Type", "application/x-protobuf"},
                                {"Accept", "application/x-protobuf"}};
      Ref<IHttpRequest> exchange;
      if (synchronous) {
        exchange = New<HttpSynchronousRequest>(url, host, "request", headers,
                                               test.connectionTimeout, test.streamTimeout);
        // Blocks until the exchange is over, so no engine frames are run for it, unlike the
        // asynchronous one below.
        exchange->Start();
        EXPECT_FALSE(exchange->Poll()) << "Ended by the time it returns.";
      } else {
        exchange = New<HttpAsynchronousRequest>(url, host, "request", headers,
                                                test.connectionTimeout, test.streamTimeout);
        exchange->Start();
        EXPECT_TRUE(AwaitNetwork([&] { return !exchange->Poll(); }));
      }
      EXPECT_EQ(exchange->ErrorMessage(), synchronous ? test.synchronous : test.asynchronous);
      EXPECT_EQ(exchange->HasError(), test.statusCode != 200);
      EXPECT_EQ(exchange->StatusCode(), test.statusCode);
      // Progress is 1 at the end of a failed exchange too, so it tells that the exchange is over
      // and not that it went well.
      EXPECT_EQ(exchange->Progress(), 1);
      ASSERT_NE(exchange->ByteStream(), nullptr);
      EXPECT_EQ(*exchange->ByteStream(), test.received);
      EXPECT_EQ(IHttpRequestExtensions::ResponseLength(*exchange), std::ssize(test.received));
      exchange->Dispose();
      // Disposing drops the body, so whoever needs the answer must read it first.
      EXPECT_EQ(exchange->ByteStream(), nullptr);
    }
  }
}

TEST_F(SocketTest, TheSynchronousTransportEndsBeforeItRaisesWhatTheEngineRefuses) {
  HttpSynchronousRequest exchange("http://127.0.0.1:1/unity_api.php", "127.0.0.1", "body",
                                  {{"X-Note", "one\r\nX-Injected: two"}}, 30, 30);
  // A header value with a line break in it would become two header lines, and it is refused with
  // an exception. The checks after it show that a caller who catches this finds an ended, failed
  // exchange and not one that still seems to run.
  EXPECT_THROW(exchange.Start(), ArgumentError);
  EXPECT_FALSE(exchange.Poll());
  EXPECT_TRUE(exchange.HasError());
  EXPECT_EQ(exchange.StatusCode(), 0);
}

// These strings are the test names' suffixes as well as the values that `Make`, `IsDirect` and the
// "Engine" checks compare with, so a renamed one has to change there too. GoogleTest takes only
// letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Each, TransportTest,
                         ::testing::Values("Asynchronous", "Synchronous", "Engine", "EngineWeb"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace Tarnix::Testing
