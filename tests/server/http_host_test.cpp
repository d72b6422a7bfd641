#include "server/http_host.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "base/format.h"
#include "protocol/messages/core/api/login.gen.h"
#include "server/game_server.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

/// The server on a port of its own, and a raw connection to it from a loopback address.
class HttpHostTest : public EngineTest {
 protected:
  HttpHostTest() {
    const std::string address = host.Address();
    sockaddr_in server{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
    server.sin_port =
        htons(static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = connect(_socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~HttpHostTest() override { close(_socket); }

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

  static std::string Login(const std::string& device, bool expectContinue = false) {
    const auto login = New<LoginMessage>();
    login->asid = device;
    const Bytes body = login->Serialize();
    return Format(
               "POST /unity_api.php?messageType={0} HTTP/1.1\r\nHost: x\r\nContent-Length: {1}\r\n"
               "{2}\r\n",
               login->GetSerializationKey(), body.size(),
               expectContinue ? "Expect: 100-continue\r\n" : "") +
           std::string(body.begin(), body.end());
  }

  Server::GameServer game{{.contentDirectory = engine->Options().contentDirectory}};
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

}  // namespace
}  // namespace Tarnix::Testing
