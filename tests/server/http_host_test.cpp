#include "server/http_host.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "base/format.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/feature.h"
#include "server/game_server.h"
#include "server/new_accounts.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

/// An object of the kind that goes at the end of the frame that let go of it, counted as it goes.
std::atomic<int> gLetGoGone = 0;
struct LetGo final : Object {
  ~LetGo() override { ++gLetGoGone; }
};

/// A call that makes one and lets go of it at once.
const Server::Method<CollectMembershipMessage> kLetGo{
    "letGo",
    [](Server::Call&, const CollectMembershipMessage&) { static_cast<void>(New<LetGo>()); }};

/// The server on a port of its own, and a raw connection to it from a loopback address.
class HttpHostTest : public EngineTest {
 protected:
  HttpHostTest() { connected = Connect(_socket); }
  ~HttpHostTest() override { close(_socket); }

  /// Whether `socket` reached the server.
  bool Connect(int socket) const {
    const std::string address = host.Address();
    sockaddr_in server{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
    server.sin_port =
        htons(static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(send(_socket, bytes.data(), bytes.size(), 0), std::ssize(bytes));
  }

  /// What arrives until `ending` has, or the time runs out.
  std::string ReadUntil(std::string_view ending, int count = 1) {
    std::string read;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto seen = [&] {
      int found = 0;
      for (size_t at = read.find(ending); at != read.npos; at = read.find(ending, at + 1)) ++found;
      return found >= count;
    };
    while (!seen() && std::chrono::steady_clock::now() < end) {
      pollfd wait{_socket, POLLIN, 0};
      if (poll(&wait, 1, 100) <= 0) continue;
      char bytes[65536];
      const ssize_t got = recv(_socket, bytes, sizeof bytes, 0);
      if (got <= 0) break;
      read.append(bytes, static_cast<size_t>(got));
    }
    return read;
  }

  /// The whole answer to `request` on a connection of its own, which the request ends.
  std::string Exchange(std::string_view request) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    std::string read;
    if (Connect(socket) && send(socket, request.data(), request.size(), 0) == std::ssize(request)) {
      shutdown(socket, SHUT_WR);
      char bytes[4096];
      for (ssize_t got; (got = recv(socket, bytes, sizeof bytes, 0)) > 0;)
        read.append(bytes, static_cast<size_t>(got));
    }
    close(socket);
    return read;
  }

  static std::string Login(const std::string& device, bool expectContinue = false) {
    const auto login = New<LoginMessage>();
    login->asid = device;
    return Posting(*login, expectContinue);
  }

  /// The HTTP request that sends `request`.
  static std::string Posting(const IAPIRequest& request, bool expectContinue = false) {
    const Bytes body = request.Serialize();
    return Format(
               "POST /unity_api.php?messageType={0} HTTP/1.1\r\nHost: x\r\nContent-Length: {1}\r\n"
               "{2}\r\n",
               request.GetSerializationKey(), body.size(),
               expectContinue ? "Expect: 100-continue\r\n" : "") +
           std::string(body.begin(), body.end());
  }

  /// The session that a whole HTTP reply to a login gives.
  static std::string SessionOf(const std::string& reply) {
    const size_t head = reply.find("\r\n\r\n");
    if (head == reply.npos) return {};
    const std::string_view body = std::string_view(reply).substr(head + 4);
    return ProtobufMessage::Deserialize<ResponseMessage>(
               std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()))
        ->SessionToken();
  }

  /// The server's clock.
  int64_t now = 1'700'000'000;
  Server::GameServer game{
      {.contentDirectory = engine->Options().contentDirectory, .clock = [this] { return now; }}};
  Server::HttpHost host{game, 0};
  bool connected = false;

 private:
  const int _socket = socket(AF_INET, SOCK_STREAM, 0);
};

// The stream reads ahead: whatever came with a request's last bytes is the next request's.
TEST_F(HttpHostTest, RequestsThatArriveTogetherAreEachAnsweredInTurn) {
  ASSERT_TRUE(connected);
  Send(Login("one") + Login("two") + "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::string replies = ReadUntil("HTTP/1.1 ", 3);
  EXPECT_THAT(replies, StartsWith("HTTP/1.1 200 OK"));
  EXPECT_EQ(replies.find("HTTP/1.1 200 OK", 1) != replies.npos, true) << replies.substr(0, 200);
  EXPECT_THAT(replies, HasSubstr("HTTP/1.1 404 "));
}

// A reply is held back until it is whole, but never while the peer waits to be told to go on.
TEST_F(HttpHostTest, APeerThatAsksWhetherToGoOnIsToldAtOnce) {
  ASSERT_TRUE(connected);
  const std::string request = Login("device", true);
  const size_t head = request.find("\r\n\r\n") + 4;
  Send(request.substr(0, head));
  EXPECT_THAT(ReadUntil("\r\n\r\n"), StartsWith("HTTP/1.1 100 Continue"));
  Send(request.substr(head));
  EXPECT_THAT(ReadUntil("HTTP/1.1 200 OK"), HasSubstr("HTTP/1.1 200 OK"));
}

// The game server answers every path of a GET or a POST itself; what no route takes (another
// method, a path with a line break) the HTTP library answers, with nothing in its body.
TEST_F(HttpHostTest, EachRequestIsAnsweredByTheGameServerOrTheLibraryAsItsRouteSays) {
  const struct {
    std::string_view request;
    std::string_view status;
    std::string_view body;
  } cases[] = {
      {"POST /elsewhere HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "404",
       "There is nothing at this address."},
      {"GET /unity_api.php HTTP/1.1\r\n\r\n", "405", "Calls are sent with POST."},
      {"POST /unity_api.php%0A?messageType=x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "404", ""},
      {"GET /unity%0D_api.php HTTP/1.1\r\n\r\n", "404", ""},
      {"PUT /unity_api.php HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "404", ""},
  };
  for (const auto& [request, status, body] : cases) {
    const std::string reply = Exchange(request);
    EXPECT_THAT(reply, StartsWith(Format("HTTP/1.1 {0} ", status))) << request;
    const size_t head = reply.find("\r\n\r\n");
    ASSERT_NE(head, reply.npos) << request;
    EXPECT_EQ(reply.substr(head + 4), body) << request;
  }
}

// One loopback peer made 195 new accounts a second, each held by the server. A peer makes a few at
// once, as a household's devices do, and then one a minute; its known devices log in at any time.
TEST_F(HttpHostTest, APeerMakesAFewNewAccountsAtOnceAndThenOneAMinute) {
  using Server::NewAccounts;
  const auto status = [&](const std::string& device) {
    const std::string reply = Exchange(Login(device));
    return reply.substr(0, reply.find("\r\n"));
  };
  for (int i = 0; i < NewAccounts::kAtOnce; ++i)
    EXPECT_EQ(status(Format("device-{0}", i)), "HTTP/1.1 200 OK") << i;

  const std::string refused = Exchange(Login("one too many"));
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 429 "));
  EXPECT_THAT(refused, HasSubstr(Format("Retry-After: {0}\r\n", NewAccounts::kSecondsApart)));
  EXPECT_EQ(status("device-0"), "HTTP/1.1 200 OK");

  now += NewAccounts::kSecondsApart - 1;
  EXPECT_THAT(Exchange(Login("one too many")), HasSubstr("Retry-After: 1\r\n"));
  ++now;
  EXPECT_EQ(status("one too many"), "HTTP/1.1 200 OK");
  EXPECT_THAT(status("and another"), StartsWith("HTTP/1.1 429 "));
}

// The server's threads run no frames, so what a call lets go of goes once the call is answered:
// left for the end of a frame, it stayed for the server's whole life, a paid chest's draws of
// every opening among it, and went nowhere when the thread ended.
TEST_F(HttpHostTest, WhatACallLetsGoOfGoesOnceTheCallIsAnswered) {
  const std::string session = SessionOf(Exchange(Login("phone")));
  ASSERT_FALSE(session.empty());
  const int gone = gLetGoGone;
  const auto request = New<CollectMembershipMessage>(0, 0);
  request->requestMessage->method = "letGo";
  request->requestMessage->st = session;
  EXPECT_THAT(Exchange(Posting(*request)), StartsWith("HTTP/1.1 200 OK"));
  EXPECT_EQ(gLetGoGone, gone + 1);
}

}  // namespace
}  // namespace Tarnix::Testing
