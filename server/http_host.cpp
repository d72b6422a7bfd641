#include "server/http_host.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <list>
#include <mutex>
#include <optional>

#include "base/format.h"
#include "server/game_server.h"

namespace Tarnix::Server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLoopback[] = "127.0.0.1";
/// Stopping waits for the idle connections.
constexpr auto kKeepAlive = std::chrono::seconds(1);
constexpr size_t kRequestsPerConnection = 5;
/// Each serves one connection at a time, for as long as it lasts.
constexpr size_t kThreads = 16;
/// The whole of a request, from its first byte to its last. The library's own time-out starts
/// again at each byte, so a peer that sent one now and then would hold a thread for ever.
constexpr auto kRequestTime = std::chrono::seconds(5);
/// For the whole reply.
constexpr auto kReplyTime = std::chrono::seconds(5);
/// Connections of one peer that may wait for their requests at once. Past that the one that has
/// waited longest is cut, so that the peer's slow connections leave threads for its new calls.
constexpr size_t kWaitingPerPeer = kThreads / 2;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

/// Whether the socket can be read (or written) before the deadline.
bool Await(int socket, short events, Clock::time_point deadline) {
  pollfd wanted{socket, events, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, MillisecondsUntil(deadline));
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return false;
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
/// trickle in.
class DeadlineStream final : public httplib::Stream {
 public:
  explicit DeadlineStream(int socket) : _socket(socket) {}

  void StartRequest() { _readDeadline = Clock::now() + kRequestTime; }

  bool is_readable() const override { return Await(_socket, POLLIN, _readDeadline); }
  bool is_writable() const override { return Await(_socket, POLLOUT, Clock::now() + kReplyTime); }
  ssize_t read(char* bytes, size_t size) override {
    if (!is_readable()) return -1;
    return Retried([&] { return recv(_socket, bytes, size, 0); });
  }
  ssize_t write(const char* bytes, size_t size) override {
    if (!is_writable()) return -1;
    return Retried([&] { return send(_socket, bytes, size, MSG_NOSIGNAL); });
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      AddressOf(address, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      AddressOf(address, ip, port);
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

  int _socket;
  Clock::time_point _readDeadline = Clock::now() + kRequestTime;
};

/// The connections being served, by peer, so that one peer can't hold every thread.
class Peers {
 public:
  struct Connection {
    int socket;
    std::string peer;
    bool waiting = true;  // for a request or its bytes, rather than being served
    bool cut = false;
  };
  using Entry = std::list<Connection>::iterator;

  Entry Admit(int socket) {
    std::string peer;
    int port = 0;
    DeadlineStream(socket).get_remote_ip_and_port(peer, port);
    const std::lock_guard lock(_mutex);
    const Entry entry = _connections.insert(_connections.end(), {socket, peer});
    size_t waiting = 0;
    for (auto other = _connections.rbegin(); other != _connections.rend(); ++other) {
      if (other->peer != peer || !other->waiting || other->cut) continue;
      // Its thread still holds the socket open, so the number can't have been reused yet.
      if (++waiting > kWaitingPerPeer) {
        other->cut = true;
        shutdown(other->socket, SHUT_RDWR);
      }
    }
    return entry;
  }

  void SetWaiting(Entry entry, bool waiting) {
    const std::lock_guard lock(_mutex);
    entry->waiting = waiting;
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
  bool process_and_close_socket(socket_t socket) override {
    const Peers::Entry entry = peers.Admit(socket);
    tServed = entry;
    DeadlineStream stream(socket);
    bool closed = false;
    for (size_t served = 0; !closed && served < kRequestsPerConnection; ++served) {
      if (served > 0) {
        peers.SetWaiting(entry, true);
        if (!Await(socket, POLLIN, Clock::now() + kKeepAlive)) break;
      }
      stream.StartRequest();
      const bool last = served + 1 == kRequestsPerConnection;
      if (!process_request(stream, last, closed, nullptr)) break;
    }
    tServed.reset();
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
    if (tServed) peers.SetWaiting(*tServed, false);
    const WebReply reply = server.Handle({request.method == "POST", request.target, request.body});
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
  };
  _http->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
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
  while (!_http->is_running()) std::this_thread::yield();  // or `stop` would do nothing
}

HttpHost::~HttpHost() {
  _http->stop();
  _listener.join();
}

std::string HttpHost::Address() const {
  return Format("http://{0}:{1}", kLoopback, _port);
}

}  // namespace Tarnix::Server
