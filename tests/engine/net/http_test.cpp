/*
 * Drives the engine's HTTP client against throwaway servers on loopback sockets, and against an
 * in-process backend where no socket is wanted. The socket servers run on threads of their own,
 * while the test thread starts a transfer and runs frames until it is done. What a server thread
 * records is read after that thread has been joined, so it needs no lock. Failures are told apart
 * by error code and, for timeouts, by the stage the transfer had reached.
 */
#include "engine/net/http.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "base/format.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using Testing::RunFrames;

/// Takes one connection on a loopback port, and answers once the request ends in `lastBytes`.
class OneShotServer {
 public:
  // The port is left at zero, so the kernel picks a free one and getsockname reads it back for the
  // URL. Listening begins before the thread starts, so a client that connects before accept runs
  // waits in the queue instead of being refused.
  explicit OneShotServer(std::string reply, std::string lastBytes = "\r\n\r\n") {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(_listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    listen(_listener, 1);
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _url = Format("http://127.0.0.1:{0}", ntohs(address.sin_port));
    // The strings are captured by value, because the constructor's parameters are gone while the
    // thread still runs.
    _thread = std::thread([=, this] { Serve(reply, lastBytes); });
  }

  // Finish joins the thread, and a std::thread destroyed while joinable would end the process. The
  // listener is closed last, when no accept can be using it.
  ~OneShotServer() {
    Finish();
    close(_listener);
  }

  const std::string& Address() const { return _url; }

  /// Stops listening, and gives what was received.
  const std::string& Finish() {
    // On Linux this wakes an accept that is still waiting, so the join can't hang when no client
    // came. A connection already accepted is served to its end first. The joinable check lets a
    // test call Finish before the destructor calls it again.
    shutdown(_listener, SHUT_RDWR);
    if (_thread.joinable()) _thread.join();
    return _request;
  }

 private:
  void Serve(const std::string& reply, const std::string& lastBytes) {
    const int client = accept(_listener, nullptr, nullptr);
    if (client < 0) return;
    // Reading byte by byte stops exactly at the end marker. A client that hangs up earlier ends
    // the loop too, as read then gives 0 or -1.
    for (char c; !_request.ends_with(lastBytes) && read(client, &c, 1) == 1;) _request += c;
    // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE and end the test
    // process.
    send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(client);
  }

  const int _listener = socket(AF_INET, SOCK_STREAM, 0);
  std::string _url;
  std::string _request;
  std::thread _thread;
};

constexpr char kHello[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

class HttpTest : public Testing::EngineTest {
 protected:
  // Gives a request without a proxy an empty one, then alternates frames and 2 ms sleeps until the
  // transfer is done. The 5000 rounds allow at least ten seconds, so a timeout under test must be
  // well below that.
  static HttpResponse Fetch(HttpRequest request) {
    if (!request.proxy) request.proxy = "";
    const Ref<HttpTransfer> transfer = Http::Send(request);
    // Holds even for a malformed address or a file: the outcome must not arrive inside Send.
    EXPECT_FALSE(transfer->IsDone());
    for (int i = 0; i < 5000 && !transfer->IsDone(); ++i) {
      RunFrames();
      std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(transfer->IsDone());
    return transfer->Response();
  }
};

TEST_F(HttpTest, PostsBinaryBodiesWithHeaders) {
  // The length is given because a plain C string would end at the zero byte: the six bytes are a,
  // NUL, b, E, N, D.
  const std::string body("a\0bEND", 6);
  // The server must read past the blank line to see the body, so it waits for the body's last
  // three bytes instead.
  OneShotServer server(kHello, "END");
  const HttpResponse response = Fetch({.url = server.Address() + "/api?x=1",
                                       .method = HttpMethod::Post,
                                       .headers = {{"Content-Type", "application/x-protobuf"}},
                                       .body = body});
  EXPECT_EQ(response.body, "hello");
  EXPECT_THAT(server.Finish(), testing::AllOf(HasSubstr("POST /api?x=1 "), HasSubstr("x-protobuf"),
                                              testing::EndsWith(body)));
}

TEST_F(HttpTest, ABlockingRequestCanGoThroughAProxy) {
  OneShotServer proxy(kHello);
  // No frames are run here, as the call itself waits. The proxy answers in place of the named
  // host, and the full address in the request line shows that the request was meant for a proxy.
  EXPECT_EQ(Http::SendBlocking({.url = "http://game.test/a", .proxy = proxy.Address()}).body,
            "hello");
  EXPECT_THAT(proxy.Finish(), HasSubstr("GET http://game.test/a "));
}

TEST_F(HttpTest, FailuresAreToldApart) {
  // In order: an error status, a body of 9 bytes where 50 were promised, a redirect that leaves
  // HTTP for a local file, and a connection closed without a single byte of reply.
  const std::pair<const char*, HttpError> cases[] = {
      {"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n", HttpError::Status},
      {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\ncut short", HttpError::Receive},
      {"HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", HttpError::BadRequest},
      {"", HttpError::ConnectionClosed}};
  for (const auto& [reply, error] : cases) {
    const OneShotServer server(reply);
    const HttpResponse response = Fetch({.url = server.Address()});
    EXPECT_EQ(response.error, error) << reply;
    EXPECT_NE(response.errorText, "");
  }

  OneShotServer closed("");
  // Finishing before any request leaves an address where nobody listens, so connecting to it
  // fails.
  closed.Finish();
  EXPECT_EQ(Fetch({.url = closed.Address()}).error, HttpError::Connect);
  EXPECT_EQ(Fetch({.url = "no address"}).error, HttpError::BadRequest);
  // The line break in the value would smuggle in a second header. The address is the closed one,
  // so BadRequest rather than Connect shows that the header is refused before a connection is
  // tried.
  EXPECT_EQ(Fetch({.url = closed.Address(), .headers = {{"A", "b\r\nC: d"}}}).error,
            HttpError::BadRequest);
}

TEST_F(HttpTest, ASilentServerRunsIntoTheStallTimeout) {
  // The end marker never comes, so the server keeps reading until the client gives up and hangs
  // up. That hang-up is also what lets the server's destructor join.
  const OneShotServer server(kHello, "never sent");
  EXPECT_EQ(Fetch({.url = server.Address(), .stallTimeout = 100ms}).error, HttpError::Timeout);
}

/// Takes one connection and stops: it reads the request only up to its blank line when asked to,
/// sends `start` and then holds the connection open, silent, until it goes.
class StallingServer {
 public:
  StallingServer(bool readsHeaders, std::string start) {
    // A small window, so that a body that nobody reads soon fills it.
    const int window = 4096;
    // Set on the listener before it listens, since accepted sockets take their buffer size from
    // it.
    setsockopt(_listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(_listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    listen(_listener, 1);
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _url = Format("http://127.0.0.1:{0}", ntohs(address.sin_port));
    // The thread ends after sending but leaves the client socket open, which is what makes the
    // connection silent rather than closed.
    _thread = std::thread([=, this] {
      _client = accept(_listener, nullptr, nullptr);
      if (_client < 0) return;
      std::string request;
      // With readsHeaders false the loop doesn't read at all, so the request stays in the socket
      // buffers.
      for (char c; readsHeaders && !request.ends_with("\r\n\r\n") && read(_client, &c, 1) == 1;) {
        request += c;
      }
      send(_client, start.data(), start.size(), MSG_NOSIGNAL);
    });
  }

  // The join comes before the look at _client, which the thread writes. It is still -1 if accept
  // was woken without a connection.
  ~StallingServer() {
    shutdown(_listener, SHUT_RDWR);
    _thread.join();
    if (_client >= 0) close(_client);
    close(_listener);
  }

  const std::string& Address() const { return _url; }

 private:
  const int _listener = socket(AF_INET, SOCK_STREAM, 0);
  int _client = -1;
  std::string _url;
  std::thread _thread;
};

TEST_F(HttpTest, AStallSaysWhichStepItCutShort) {
  // 8 << 20 is 8,388,608 bytes, 2048 times the 4096 that the server asks for as its buffer.
  const std::string bigBody(8 << 20, 'b');
  struct Case {
    const char* name;
    bool readsHeaders;
    std::string body;
    std::string start;
    HttpStage stage;
  };
  const Case cases[] = {
      {"a body that nobody reads", false, bigBody, "", HttpStage::Sending},
      {"a request without an answer", true, "", "", HttpStage::AwaitingReply},
      {"a reply that stops after its head", true, "",
       "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n", HttpStage::Receiving},
      {"a reply that stops in its body", true, "",
       "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf", HttpStage::Receiving},
  };
  for (const Case& stall : cases) {
    const StallingServer server(stall.readsHeaders, stall.start);
    const HttpResponse response = Fetch({.url = server.Address(),
                                         .method = HttpMethod::Post,
                                         .body = stall.body,
                                         .stallTimeout = 200ms});
    EXPECT_EQ(response.error, HttpError::Timeout) << stall.name;
    EXPECT_EQ(response.stage, stall.stage) << stall.name;
  }

  // The wait for the reply has a limit of its own.
  const StallingServer server(true, "");
  // The stall limit of 60 s is far beyond what Fetch waits, so a timeout here can come only from
  // the reply limit.
  const HttpResponse response =
      Fetch({.url = server.Address(), .stallTimeout = 60s, .replyTimeout = 200ms});
  EXPECT_EQ(response.error, HttpError::Timeout);
  EXPECT_EQ(response.stage, HttpStage::AwaitingReply);
}

/// Pages of memory that the process holds now.
int64_t ResidentBytes() {
  // The first two numbers in statm are the total and the resident size, both in pages. The second
  // times the page size gives bytes: 1000 pages of 4096 bytes are 4,096,000.
  int64_t pages = 0;
  int64_t resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST_F(HttpTest, AnEndlessReplyFailsBeforeItFillsTheMemory) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  listen(listener, 1);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  int64_t sent = 0;
  std::thread server([&] {
    const int client = accept(listener, nullptr, nullptr);
    for (char c, last[4] = {}; read(client, &c, 1) == 1;) {
      // Slides the last four bytes along by one, so the end of the head is found without storing
      // the request. The ranges overlap, hence memmove.
      std::memmove(last, last + 1, 3);
      last[3] = c;
      if (std::string_view(last, 4) == "\r\n\r\n") break;
    }
    // The head goes out in front of the first chunk. After that send the string is cleared, and
    // later rounds carry a chunk alone.
    std::string chunk = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string page(1 << 16, 'x');
    // Until the client hangs up, or far past any cap.
    for (; sent < (int64_t{1} << 30); sent += std::ssize(page)) {
      // A chunk is its size in hex, a line break, the data and another line break. For 65,536
      // bytes the size line is 10000.
      chunk += Format("{0:x}\r\n", page.size()) + page + "\r\n";
      if (send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
      chunk.clear();
    }
    close(client);
  });

  const int64_t before = ResidentBytes();
  int64_t most = before;
  const Ref<HttpTransfer> transfer =
      Http::Send({.url = Format("http://127.0.0.1:{0}", ntohs(address.sin_port)), .proxy = ""});
  for (int i = 0; i < 10000 && !transfer->IsDone(); ++i) {
    RunFrames();
    // Sampled after each frame, so the peak while the reply is arriving counts and not just what
    // remains at the end.
    most = std::max(most, ResidentBytes());
    std::this_thread::sleep_for(1ms);
  }
  // Joined before the first ASSERT, which would leave the function and destroy a running thread.
  // It also makes `sent` final before it is read.
  server.join();
  close(listener);
  ASSERT_TRUE(transfer->IsDone());
  EXPECT_EQ(transfer->Response().error, HttpError::BadReply);
  EXPECT_THAT(transfer->Response().errorText, HasSubstr("longer than"));
  // Less than the full gigabyte means that the client hung up while the server was still sending.
  EXPECT_LT(sent, int64_t{1} << 30);
  EXPECT_LT(most - before, int64_t{100} << 20);
  RecordProperty("ResidentGrowthBytes", std::to_string(most - before));
}

TEST_F(HttpTest, FileAddressesBypassTheBackend) {
  // The backend answers 404 to whatever reaches it, so a file's bytes can't have come through it.
  Http::SetBackend(
      std::make_unique<InProcessBackend>([](auto&) { return HttpResponse::Reply(404); }));
  // Percent sign, space, hash and question mark each mean something in a URL, so the path survives
  // only if FromFilePath escapes them.
  const std::string path = DataDirectory::Path() / "50% #1?.bin";
  ASSERT_FALSE(Files::WriteAtomically(path, "bytes"));
  EXPECT_EQ(Fetch({.url = Url::FromFilePath(path)}).body, "bytes");
  EXPECT_EQ(Fetch({.url = Url::FromFilePath(path + "x")}).error, HttpError::FileNotFound);
}

TEST_F(HttpTest, AServerInProcessAnswersOnALaterFrameOrNever) {
  int served = 0;
  // An empty optional leaves the request unanswered, so the one without a body waits for its
  // timeout. The count shows which requests got here.
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest& request) {
    ++served;
    return request.body.empty() ? std::nullopt
                                : std::optional(HttpResponse::Reply(200, request.body));
  }));
  const auto echo = Http::Send({.url = "https://game.test", .body = "hi"});
  const auto ignored = Http::Send({.url = "https://game.test", .stallTimeout = 20s});
  const auto aborted = Http::Send({.url = "https://game.test", .body = "no"});
  // Aborted before a frame runs, so the handler never sees it and `served` ends at 2, not 3.
  aborted->Abort();
  EXPECT_EQ(served, 0);
  RunFrames();
  EXPECT_EQ(echo->Response().body, "hi");
  EXPECT_EQ(echo->DownloadProgress(), 1);
  EXPECT_EQ(aborted->Response().error, HttpError::Canceled);

  // Time is run to either side of the 20 s limit: still waiting after 19, timed out after 21.
  Testing::RunSeconds(19);
  EXPECT_FALSE(ignored->IsDone());
  Testing::RunSeconds(2);
  EXPECT_EQ(ignored->Response().error, HttpError::Timeout);
  EXPECT_EQ(served, 2);
}

TEST(Url, SplitsAndJoins) {
  // Parsing lowers the scheme's case and fills in the port that https implies, which is why 443
  // appears in the joined text and stays when the host changes.
  Url url = Url::Parse("HTTPS://game.test/api.php?type=Login").value();
  url.host = "other.test";
  EXPECT_EQ(url.ToString(), "https://other.test:443/api.php?type=Login");
}

}  // namespace
}  // namespace Tarnix
