/*
 * Stands between the client's HTTP layer and a real game server in the same process, recording
 * traffic and injecting faults. The backend that Connect installs hands requests to Serve, which
 * decodes posts, picks a fault, logs the call and then answers itself or lets PassOn ask the game
 * server. PassOn may alter a successful reply and remembers it, so that a later fault can repeat
 * it. The game server shares the engine's clock, so an engine must exist before this object is
 * made.
 */
#include "tests/support/client/test_server.h"

#include "base/strings.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "platform/device/device_utils.h"
#include "protocol/api_request.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/type_model.h"

namespace Tarnix::Testing {
namespace {

/// Empty for a post that names no message type, such as a tracking ping.
Ref<IAPIRequest> Decode(const HttpRequest& request) {
  const auto url = Url::Parse(request.url);
  if (!url) return nullptr;
  // Only the first query parameter counts, and of it the part after the last equals sign:
  // "type=PingMessage&v=2" gives "PingMessage". A name that the type model doesn't know yields
  // null.
  const std::string parameter = Split(url->query, '&').front();
  const auto* type = ProtobufMessage::Model().Find(Split(parameter, '=').back());
  if (!type) return nullptr;
  const Ref<ProtobufMessage> message = type->make();
  message->Deserialize(Bytes(request.body.begin(), request.body.end()));
  return Cast<IAPIRequest>(message);
}

HttpResponse Refuse(const std::string& reason, int code,
                    const std::map<std::string, Ref<ProtobufMessage>>& models = {}) {
  // The refusal travels as HTTP 200 with the error inside the message, so the client meets it as
  // an answer of the server and not as a failed transfer.
  const auto response = New<ResponseMessage>(New<ErrorMessage>(reason, code));
  response->callResult->error->errorType = ErrorMessage::ErrorType::CallResultError;
  for (const auto& [key, model] : models) {
    // Keys and values are parallel lists, so both must grow together.
    response->modelKeys.push_back(key);
    response->modelValues.push_back(New<SelfDescribingProtobufMessage>(*model)->Serialize());
  }
  const Bytes bytes = response->Serialize();
  return HttpResponse::Reply(200, {bytes.begin(), bytes.end()});
}

HttpResponse NoConnection() {
  return HttpResponse::Failure(HttpError::Connect, "The test server is unreachable");
}

}  // namespace

TestServer::TestServer() : _game(std::make_unique<Server::GameServer>(Options())) {
  Connect();
}

Server::ServerOptions TestServer::Options(std::filesystem::path dataDirectory) {
  return {.dataDirectory = std::move(dataDirectory),
          .contentDirectory = Engine::Current().Options().contentDirectory,
          .clock = [this] { return Time::UtcNow().UnixSeconds() + clockOffset; },
          .seed = 1};
}

void TestServer::KeepPlayersIn(const std::filesystem::path& folder) {
  _game.reset();  // its claim on a folder goes with it
  _game = std::make_unique<Server::GameServer>(Options(folder));
}

void TestServer::Connect() {
  auto backend = std::make_unique<InProcessBackend>(
      [this](const HttpRequest& request) { return Serve(request); });
  // The pointer is taken before the move, which empties the unique_ptr. The HTTP layer owns the
  // backend from then on, and this pointer is good only as long as that keeps it.
  _backend = backend.get();
  Http::SetBackend(std::move(backend));
  // A new backend doesn't know the latency set earlier, so it is applied again after each
  // connection.
  SetLatency(_latency);
}

void TestServer::SetLatency(double seconds) {
  _latency = seconds;
  // Fractions of a millisecond are cut off: 0.0015 s becomes 1 ms.
  _backend->SetLatency(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
}

int TestServer::PlayerId() {
  return _game->PlayerOf(Core::DeviceUtils::Instance()->Asid());
}

Ref<UserInfoMessage> TestServer::StoredUser() {
  Ref<UserInfoMessage> copy;
  WithPlayer([&](Server::Call& call) { copy = Server::CopyOf(call.User()); });
  return copy;
}

int TestServer::CountCalls(std::string_view method) const {
  return std::ranges::count(calls, method, &Received::method);
}

std::vector<Ref<ProtobufMessage>> TestServer::AllReceivedEvents() const {
  std::vector<Ref<ProtobufMessage>> events;
  // Events come in the order of arrival. A call that the client sends again is recorded again, so
  // its events then appear twice.
  for (const Received& call : calls) {
    for (const auto& event : call.request->GetRequestMessage()->changeEvents)
      events.push_back(GetContainedMessage(event));
  }
  return events;
}

std::vector<std::string> TestServer::TrackedValues(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& event : ReceivedEvents<TrackerChangeEventMessage>()) {
    if (event->key == key) values.push_back(event->value);
  }
  return values;
}

Fault TestServer::TakeFault(const std::string& method) {
  // A lasting fault goes before the planned ones and uses none of them up. Otherwise the first
  // plan that fits is taken once, and a plan without a method name fits any call. With plans for
  // "Login" and for any call, a "Sync" takes the second and leaves the first waiting.
  if (_fault != Fault::None) return _fault;
  const auto next = std::ranges::find_if(_nextFaults, [&](const auto& planned) {
    return planned.first.empty() || planned.first == method;
  });
  if (next == _nextFaults.end()) return Fault::None;
  const Fault fault = next->second;
  _nextFaults.erase(next);
  return fault;
}

std::optional<HttpResponse> TestServer::Serve(const HttpRequest& request) {
  if (request.method == HttpMethod::Get) {
    // Downloads heed only this one lasting fault. Planned faults are left for calls.
    if (_fault == Fault::Unreachable) return NoConnection();
    downloads.push_back(request.url);
    const auto answer = interceptDownload ? interceptDownload(request) : std::nullopt;
    return answer ? *answer : PassOn(request);
  }

  const Ref<IAPIRequest> message = Decode(request);
  if (!message) return PassOn(request);
  const std::string method = message->GetRequestMessage()->method;
  const Fault fault = TakeFault(method);
  // A call is recorded even if the fault keeps it from the game server, except when the server
  // counts as unreachable and so can't have seen it.
  if (fault != Fault::Unreachable) calls.push_back({method, message, Time::Real(), request.url});

  switch (fault) {
    case Fault::None:
      return PassOn(request);
    case Fault::Unreachable:
      return NoConnection();
    case Fault::Unavailable:
      return HttpResponse::Reply(503);
    case Fault::Silent:
      return std::nullopt;
    case Fault::EmptyReply:
      return HttpResponse::Reply(200);
    case Fault::Refuse:
      return Refuse("Refused by the test.", 400);
    case Fault::Maintenance:
      return Refuse("Down for maintenance.", ErrorMessage::kMaintenanceCode, maintenanceModels);
    case Fault::DropReply:
      // The game server does handle the call, and its effects stay. Only the client is left not
      // knowing.
      PassOn(request);
      return HttpResponse::Failure(HttpError::ConnectionClosed, "The reply was lost");
    case Fault::ServerError:
      return HttpResponse::Reply(500, "Internal Server Error");
    case Fault::CutOff: {
      HttpResponse reply = PassOn(request);
      // A body of 101 bytes keeps its first 50. The reply is a copy, so the one remembered for
      // repeating stays whole.
      reply.body.resize(reply.body.size() / 2);
      return reply;
    }
    case Fault::CutAtRecord: {
      HttpResponse reply = PassOn(request);
      const auto whole = ProtobufMessage::Deserialize<ResponseMessage>(
          std::span(reinterpret_cast<const uint8_t*>(reply.body.data()), reply.body.size()));
      // Unlike a cut in mid-record, this reply still decodes: it has the call's result but lacks
      // everything that followed.
      const auto cutShort = New<ResponseMessage>();
      cutShort->callResult = whole->callResult;
      const Bytes cut = cutShort->Serialize();
      reply.body.assign(cut.begin(), cut.end());
      return reply;
    }
    case Fault::Stale:
      // Nothing reaches the game server here, so repeated faults give the same old reply. Before
      // any successful post there is none, and the body is empty.
      if (_lastReply) return _lastReply;
      return HttpResponse::Reply(200);
  }
  return std::nullopt;
}

HttpResponse TestServer::PassOn(const HttpRequest& request) {
  Server::WebReply reply =
      _game->Handle({request.method == HttpMethod::Post, request.url, request.body, peer});
  if (alterReply && request.method == HttpMethod::Post && reply.status == 200) {
    const auto response = ProtobufMessage::Deserialize<ResponseMessage>(
        std::span(reinterpret_cast<const uint8_t*>(reply.body.data()), reply.body.size()));
    alterReply(*response);
    // A value that the wire can't carry, such as an enum's that its type doesn't declare, can't
    // be sent: the server's own answer goes instead, as it does for a wrapped model.
    try {
      const Bytes altered = response->Serialize();
      reply.body.assign(altered.begin(), altered.end());
    } catch (const EncodeError&) {
    }
  }
  HttpResponse answer = HttpResponse::Reply(reply.status, std::move(reply.body));
  answer.retryAfter = reply.retryAfter;
  // Remembered after the alteration, so a stale reply repeats what the client was really sent.
  if (request.method == HttpMethod::Post && answer.status == 200) _lastReply = answer;
  return answer;
}

}  // namespace Tarnix::Testing
