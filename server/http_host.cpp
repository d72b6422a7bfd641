#include "server/http_host.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "base/format.h"
#include "base/object.h"
#include "base/slabs.h"
#include "protocol/wire_writer.h"
#include "server/game_server.h"

namespace Tarnix::Server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLoopback[] = "127.0.0.1";
/// Stopping waits for the idle connections.
constexpr auto kKeepAlive = std::chrono::seconds(1);
/// A connection is closed after so many, so that the threads turn over; a new connection costs a
/// call about as much as the call itself.
constexpr size_t kRequestsPerConnection = 100;
/// Each serves one connection at a time, for as long as it lasts: enough for every connection of
/// a busy machine's players to find one at once, each as it comes.
constexpr size_t kThreads = 128;
/// The whole of a request, from its first byte to its last. The library's own time-out starts
/// again at each byte, so a peer that sent one now and then would hold a thread for ever.
constexpr auto kRequestTime = std::chrono::seconds(5);
/// For the whole reply.
constexpr auto kReplyTime = std::chrono::seconds(5);
/// Connections of one peer that may wait for their requests at once. Past that the one that has
/// waited longest is cut, so that the peer's slow connections leave threads for its new calls.
constexpr size_t kWaitingPerPeer = 8;
/// What one read takes from the socket at most: a request's head and a small body at once.
constexpr size_t kReadAhead = 16 * 1024;
/// What a reply keeps back to send at once at most: a larger write goes as it comes.
constexpr size_t kWriteBehind = 64 * 1024;
/// How soon a connection that is cut hears of it.
constexpr auto kCutCheck = std::chrono::milliseconds(50);
/// What a cut connection is answered, whatever it has sent: try again in a second.
constexpr char kUnavailable[] =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n"
    "Connection: close\r\n\r\n";

enum class State { Waiting, Serving, Cut };

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

/// Whether the socket can be read (or written) before the deadline, and before it is cut.
bool Await(int socket, short events, Clock::time_point deadline,
           const std::atomic<State>* state = nullptr) {
  pollfd wanted{socket, events, 0};
  for (;;) {
    if (state && *state == State::Cut) return false;
    const int wait =
        std::min(MillisecondsUntil(deadline),
                 state ? static_cast<int>(kCutCheck.count()) : std::numeric_limits<int>::max());
    const int ready = poll(&wanted, 1, wait);
    if (ready > 0) return true;
    if (ready == 0 && MillisecondsUntil(deadline) == 0) return false;
    if (ready < 0 && errno != EINTR) return false;
  }
}

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char name[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, name, sizeof name);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, name, sizeof name);
    port = ntohs(v6.sin6_port);
  }
  ip = name;
}

/// A connection whose reads end at the deadline of the request being read, however its bytes
/// trickle in. The library reads a request's head a byte at a time, so the stream reads ahead in
/// blocks and hands the bytes out from there.
/// Once the connection is cut it neither reads nor writes.
class DeadlineStream final : public httplib::Stream {
 public:
  explicit DeadlineStream(int socket, const std::atomic<State>* state = nullptr)
      : _socket(socket), _state(state) {}

  void StartRequest() {
    _readDeadline = Clock::now() + kRequestTime;
    _requestBytes = 0;
  }
  /// What the request being read has taken of the socket so far.
  size_t RequestBytes() const { return _requestBytes; }
  /// Whether bytes that arrived are still to be handed out, such as the next request's.
  bool HasReadAhead() const { return _next != _end; }

  bool is_readable() const override {
    if (_state && *_state == State::Cut) return false;
    return HasReadAhead() || Await(_socket, POLLIN, _readDeadline, _state);
  }
  bool is_writable() const override {
    return !(_state && *_state == State::Cut) && Await(_socket, POLLOUT, Clock::now() + kReplyTime);
  }
  ssize_t read(char* bytes, size_t size) override {
    if (_state && *_state == State::Cut) return -1;
    if (!HasReadAhead()) {
      // What was written goes before any wait for an answer to it, such as a "100 Continue".
      if (!Flush()) return -1;
      // A large read, such as the rest of a body, goes straight to its place.
      const bool direct = size >= kReadAhead;
      char* into = direct ? bytes : _buffer.get();
      const size_t room = direct ? size : kReadAhead;
      // The bytes are mostly there already: only an empty socket is waited for.
      ssize_t got = Retried([&] { return recv(_socket, into, room, MSG_DONTWAIT); });
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Await(_socket, POLLIN, _readDeadline, _state)) return -1;
        got = Retried([&] { return recv(_socket, into, room, 0); });
      }
      if (got > 0) _requestBytes += static_cast<size_t>(got);
      if (got <= 0 || direct) return got;
      _next = 0;
      _end = static_cast<size_t>(got);
    }
    const size_t taken = std::min(size, _end - _next);
    std::memcpy(bytes, _buffer.get() + _next, taken);
    _next += taken;
    return static_cast<ssize_t>(taken);
  }
  /// Kept until the reply is whole (`Flush`), so that its head and body leave together.
  ssize_t write(const char* bytes, size_t size) override {
    if (_state && *_state == State::Cut) return -1;
    if (_written.size() + size > kWriteBehind && !Flush()) return -1;
    if (size > kWriteBehind) return SendAll(bytes, size) ? static_cast<ssize_t>(size) : -1;
    _written.append(bytes, size);
    return static_cast<ssize_t>(size);
  }
  /// Sends what was written; false when the peer doesn't take it in time.
  bool Flush() {
    const bool sent = SendAll(_written.data(), _written.size());
    _written.clear();
    return sent;
  }
  // Asked at every request, and the same for the connection's life.
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    if (!_remote) {
      _remote.emplace();
      sockaddr_storage address{};
      socklen_t size = sizeof address;
      if (getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        AddressOf(address, _remote->first, _remote->second);
    }
    std::tie(ip, port) = *_remote;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    if (!_local) {
      _local.emplace();
      sockaddr_storage address{};
      socklen_t size = sizeof address;
      if (getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        AddressOf(address, _local->first, _local->second);
    }
    std::tie(ip, port) = *_local;
  }
  socket_t socket() const override { return _socket; }

 private:
  template <class Call>
  static ssize_t Retried(Call call) {
    for (;;) {
      const ssize_t done = call();
      if (done >= 0 || errno != EINTR) return done;
    }
  }

  bool SendAll(const char* bytes, size_t size) {
    const Clock::time_point deadline = Clock::now() + kReplyTime;
    while (size > 0) {
      if (_state && *_state == State::Cut) return false;
      const ssize_t done =
          Retried([&] { return send(_socket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT); });
      if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Await(_socket, POLLOUT, deadline)) return false;
        continue;
      }
      if (done <= 0) return false;
      bytes += done;
      size -= static_cast<size_t>(done);
    }
    return true;
  }

  int _socket;
  const std::atomic<State>* _state;
  std::string _written;
  mutable std::optional<std::pair<std::string, int>> _remote;
  mutable std::optional<std::pair<std::string, int>> _local;
  Clock::time_point _readDeadline = Clock::now() + kRequestTime;
  std::unique_ptr<char[]> _buffer = std::make_unique_for_overwrite<char[]>(kReadAhead);
  size_t _next = 0;
  size_t _end = 0;
  size_t _requestBytes = 0;
};

/// Gives the system back what a large request took, once it is gone. Its body and the records that
/// decoding it made are freed, but the thread that served it would keep their memory for its next
/// large one (its slabs, and the C library's pages), each of the threads as much: a few hundred
/// malformed bodies of 4 MB held gigabytes.
void ReleaseFreedMemory(const DeadlineStream& stream) {
  if (stream.RequestBytes() <= GameServer::kLargeBodyBytes) return;
  ReleaseKeptSlabs();
  malloc_trim(0);
}

/// Tells a cut connection to try again, and closes it without losing that answer to a reset.
void AnswerUnavailable(int socket) {
  const Clock::time_point deadline = Clock::now() + kReplyTime;
  size_t sent = 0;
  const size_t length = sizeof kUnavailable - 1;
  while (sent < length && Await(socket, POLLOUT, deadline)) {
    const ssize_t done = send(socket, kUnavailable + sent, length - sent, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    sent += static_cast<size_t>(done);
  }
  shutdown(socket, SHUT_WR);
  // What the peer still sends is read and dropped, so that closing doesn't reset the connection.
  char drained[4096];
  const Clock::time_point drainDeadline = Clock::now() + kKeepAlive;
  while (Await(socket, POLLIN, drainDeadline)) {
    const ssize_t done = recv(socket, drained, sizeof drained, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
  }
}

/// The connections being served, by peer, so that one peer can't hold every thread.
class Peers {
 public:
  struct Connection {
    Connection(int socket, std::string peer) : socket(socket), peer(std::move(peer)) {}

    int socket;
    std::string peer;
    std::atomic<State> state = State::Waiting;  // waiting for a request or its bytes
  };
  using Entry = std::list<Connection>::iterator;

  Entry Admit(int socket) {
    std::string peer;
    int port = 0;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      AddressOf(address, peer, port);
    const std::lock_guard lock(_mutex);
    const Entry entry = _connections.emplace(_connections.end(), socket, peer);
    size_t waiting = 0;
    for (auto other = _connections.rbegin(); other != _connections.rend(); ++other) {
      if (other->peer != peer || other->state != State::Waiting) continue;
      // Its own thread answers it and closes it.
      if (++waiting > kWaitingPerPeer) other->state = State::Cut;
    }
    return entry;
  }

  /// False when the connection was cut before its request could be served.
  bool StartServing(Entry entry) {
    const std::lock_guard lock(_mutex);
    if (entry->state == State::Cut) return false;
    entry->state = State::Serving;
    return true;
  }

  /// False when it was cut.
  bool StartWaiting(Entry entry) {
    const std::lock_guard lock(_mutex);
    if (entry->state == State::Cut) return false;
    entry->state = State::Waiting;
    return true;
  }

  /// Before the socket is closed.
  void Release(Entry entry) {
    const std::lock_guard lock(_mutex);
    _connections.erase(entry);
  }

 private:
  std::mutex _mutex;
  std::list<Connection> _connections;
};

/// The connection that this thread serves, so that its handler can say when a request arrived.
thread_local std::optional<Peers::Entry> tServed;

/// The library's server, with reads that end at a request's deadline.
class GuardedServer final : public httplib::Server {
 public:
  Peers peers;

 private:
  /// Every path is the game server's, which reads the target itself, so the routes' pattern (`.*`)
  /// is matched against none: it would walk the whole path a character at a time, the game's whole
  /// address among it. A path with a line break, which the pattern doesn't match, keeps its 404.
  static void SkipRouteMatch(httplib::Request& request) {
    if (request.path.find_first_of("\r\n") == std::string::npos) request.path.clear();
  }

  bool process_and_close_socket(socket_t socket) override {
    // Each of the threads would keep for good as much freed memory as the game's one thread does.
    static thread_local const bool keepsNone = (KeepNoSpareMemory(), true);
    static_cast<void>(keepsNone);
    const Peers::Entry entry = peers.Admit(socket);
    tServed = entry;
    DeadlineStream stream(socket, &entry->state);
    bool closed = false;
    for (size_t served = 0; !closed && served < kRequestsPerConnection; ++served) {
      if (served > 0) {
        if (!peers.StartWaiting(entry)) break;
        if (!stream.HasReadAhead() &&
            !Await(socket, POLLIN, Clock::now() + kKeepAlive, &entry->state))
          break;
      }
      stream.StartRequest();
      const bool last = served + 1 == kRequestsPerConnection;
      const bool answered = process_request(stream, last, closed, SkipRouteMatch);
      const bool sent = stream.Flush();
      ReleaseFreedMemory(stream);
      if (!sent || !answered) break;
    }
    tServed.reset();
    if (entry->state == State::Cut) AnswerUnavailable(socket);
    peers.Release(entry);
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return true;
  }
};

}  // namespace

HttpHost::HttpHost(GameServer& server, int port) : _http(std::make_unique<GuardedServer>()) {
  auto& peers = static_cast<GuardedServer&>(*_http).peers;
  const auto serve = [&server, &peers](const httplib::Request& request,
                                       httplib::Response& response) {
    // A connection cut as its request came is answered that it may try again, unserved.
    if (tServed && !peers.StartServing(*tServed)) return;
    const WebReply reply = server.Handle(
        {request.method == "POST", request.target, request.body, request.remote_addr});
    // This thread runs no frames, so what the call let go of goes now, as a frame's objects go at
    // its end: kept for a frame that never comes, they would stay for the server's whole life.
    CollectReleasedObjects();
    response.status = reply.status;
    if (reply.retryAfter) response.set_header("Retry-After", std::to_string(*reply.retryAfter));
    response.set_content(reply.body, reply.contentType);
  };
  _http->new_task_queue = [this] {
    auto* threads = new httplib::ThreadPool(kThreads);
    _serving = true;
    return threads;
  };
  _http->Get(".*", serve);
  _http->Post(".*", serve);
  _http->set_payload_max_length(GameServer::kMaxBodyBytes);
  _http->set_tcp_nodelay(true);
  // By default a second server could share the port, and get half of the calls.
  _http->set_socket_options([](socket_t socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  if (port == 0) {
    _port = _http->bind_to_any_port(kLoopback);
  } else {
    _port = _http->bind_to_port(kLoopback, port) ? port : -1;
  }
  if (_port < 0) throw IoError(Format("Cannot listen on port {0}.", port));
  _listener = std::thread([this] { _http->listen_after_bind(); });
  // Or `stop` would do nothing.
  while (!_http->is_running() || !_serving) std::this_thread::yield();
}

HttpHost::~HttpHost() {
  _http->stop();
  _listener.join();
}

std::string HttpHost::Address() const {
  return Format("http://{0}:{1}", kLoopback, _port);
}

}  // namespace Tarnix::Server
