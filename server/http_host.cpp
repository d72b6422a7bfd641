#include "server/http_host.h"

#include <httplib.h>

#include "base/format.h"
#include "server/game_server.h"

namespace Tarnix::Server {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
/// Stopping waits for the idle connections.
constexpr int kKeepAliveSeconds = 1;

}  // namespace

HttpHost::HttpHost(GameServer& server, int port) : _http(std::make_unique<httplib::Server>()) {
  const auto serve = [&server](const httplib::Request& request, httplib::Response& response) {
    const WebReply reply = server.Handle({request.method == "POST", request.target, request.body});
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
  };
  _http->Get(".*", serve);
  _http->Post(".*", serve);
  _http->set_payload_max_length(GameServer::kMaxBodyBytes);
  _http->set_keep_alive_timeout(kKeepAliveSeconds);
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
