#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace Tarnix::Server {

class GameServer;

/// Puts a game server on a loopback port, for as long as it exists. Every thread that it serves
/// on has started by the time it is made.
class HttpHost {
 public:
  /// Port 0 takes a free one. Throws `IoError` when it cannot listen.
  HttpHost(GameServer& server, int port);
  ~HttpHost();

  /// Such as "http://127.0.0.1:8080".
  std::string Address() const;

 private:
  std::unique_ptr<httplib::Server> _http;
  int _port;
  /// Once every thread that serves has started.
  std::atomic<bool> _serving = false;
  std::thread _listener;
};

}  // namespace Tarnix::Server
