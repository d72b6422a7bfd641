#pragma once

#include <deque>

#include "engine/net/http_message.h"
#include "server/game_server.h"

namespace Tarnix {
class IAPIRequest;
class ResponseMessage;
class InProcessBackend;
}  // namespace Tarnix

namespace Tarnix::Testing {

/// What goes wrong with a call to the game server.
enum class Fault {
  None,
  Unreachable,  ///< No connection, for content either.
  Unavailable,  ///< HTTP 503.
  Silent,       ///< Neither applied nor answered.
  EmptyReply,
  Refuse,       ///< A call-result error; nothing is applied.
  Maintenance,  ///< Code -1999.
  DropReply,    ///< Applied, and then the connection is lost.
  ServerError,  ///< HTTP 500; nothing is applied.
  CutOff,       ///< Applied, and the reply's body stops halfway.
  CutAtRecord,  ///< Applied, and the reply's body stops where its call result ends, so it decodes.
  Stale,        ///< Not applied, and answered with the last reply of the server, as a late one.
};

/// The local server in this process, with its players in memory and its clock on the engine's. It
/// outlives a restart of the client.
class TestServer {
 public:
  /// A call as it reached the server.
  struct Received {
    std::string method;
    Ref<IAPIRequest> request;
    double realTime;
    std::string url;
  };

  /// Needs a running engine, and connects to it.
  TestServer();
  /// Carries the current engine's web requests from now on.
  void Connect();

  Server::GameServer& Game() { return *_game; }
  /// From now on the players are kept in `folder`'s database, as the server program keeps them;
  /// those in memory are forgotten.
  void KeepPlayersIn(const std::filesystem::path& folder);
  /// The player of this device; asking before the first login makes them.
  int PlayerId();

  /// Runs `work` as a handler would run for this device's player.
  void WithPlayer(FunctionRef<void(Server::Call&)> work) { _game->WithPlayer(PlayerId(), work); }
  /// A copy of a user model as the database has it.
  template <class T>
  Ref<T> Stored(std::string_view key) {
    Ref<T> copy;
    EditStored<T>(key, [&](T& model) { copy = Server::CopyOf(model); });
    return copy;
  }
  /// The client sees the change at its next login.
  template <class T>
  void EditStored(std::string_view key, std::type_identity_t<FunctionRef<void(T&)>> edit) {
    WithPlayer([&](Server::Call& call) {
      edit(*Cast<T>(&call.EditModel(Server::Catalog::Instance().UserModelOf(key))));
    });
  }
  /// The core of the stored "UserInfo".
  Ref<UserInfoMessage> StoredUser();
  uint32_t ChangeEventVersion() { return _game->ChangeEventVersion(PlayerId()); }
  /// The game data itself, to be changed before a login.
  template <class T>
  T& GameModel(std::string_view key) {
    return *Cast<T>(&_game->Data().Model(Server::Catalog::Instance().GameModelOf(key)));
  }
  /// The same for a model that the server keeps to itself, found by the file it is read from.
  template <class T>
  T& UnpublishedGameModel(std::string_view file) {
    for (const auto* info : Server::Catalog::Instance().gameModels) {
      if (info->file == file) return *Cast<T>(&_game->Data().Model(*info));
    }
    throw KeyNotFoundError(std::string("No model is read from ") + std::string(file));
  }

  /// Until it is set back to `None`.
  void SetFault(Fault fault) { _fault = fault; }
  Fault CurrentFault() const { return _fault; }
  /// Once: for the next call, or the next one of that method.
  void FailNext(Fault fault, std::string method = {}) {
    _nextFaults.emplace_back(std::move(method), fault);
  }
  /// The same for the next call of a request's method: `FailNext<LoginMessage>(Fault::Refuse)`.
  template <class Request>
  void FailNext(Fault fault) {
    FailNext(fault, Request::kMethod);
  }
  void SetLatency(double seconds);
  /// How far the server's clock is ahead of the device's.
  int64_t clockOffset = 0;
  /// The address that the calls come from, as the server program hears them over a socket, so that
  /// they meet its limits for a peer; none by default.
  std::string peer;
  /// Models that go with the announcement of maintenance, by key.
  std::map<std::string, Ref<ProtobufMessage>> maintenanceModels;
  /// Sees every answer of the game server before it leaves, and may change it.
  std::function<void(ResponseMessage&)> alterReply;
  /// Sees every download first, and may answer it in the server's place.
  std::function<std::optional<HttpResponse>(const HttpRequest&)> interceptDownload;

  /// Every call in order, but for those that found the server unreachable.
  std::vector<Received> calls;
  std::vector<std::string> downloads;
  int CountCalls(std::string_view method) const;
  /// The calls of a request's method: `CountCalls<LoginMessage>()`.
  template <class Request>
  int CountCalls() const {
    return CountCalls(Request::kMethod);
  }
  /// The change events of one class that those calls carried, repeats included.
  template <class Event>
  std::vector<Ref<Event>> ReceivedEvents() const {
    std::vector<Ref<Event>> events;
    for (const Ref<ProtobufMessage>& event : AllReceivedEvents()) {
      if (Is<Event>(event)) events.push_back(As<Event>(event));
    }
    return events;
  }
  /// The values of the tracking events under `key` that those calls carried, in order.
  std::vector<std::string> TrackedValues(std::string_view key) const;

 private:
  std::optional<HttpResponse> Serve(const HttpRequest& request);
  HttpResponse PassOn(const HttpRequest& request);
  Fault TakeFault(const std::string& method);
  std::vector<Ref<ProtobufMessage>> AllReceivedEvents() const;

  Server::ServerOptions Options(std::filesystem::path dataDirectory = {});

  std::unique_ptr<Server::GameServer> _game;
  InProcessBackend* _backend = nullptr;  // the engine owns it
  double _latency = 0;
  Fault _fault = Fault::None;
  std::deque<std::pair<std::string, Fault>> _nextFaults;
  /// The last call's answer, for `Fault::Stale`.
  std::optional<HttpResponse> _lastReply;
};

}  // namespace Tarnix::Testing
