#include "server/game_server.h"

#include <algorithm>
#include <ctime>

#include "base/lists.h"
#include "base/log.h"
#include "base/strings.h"
#include "engine/content/content_layout.h"
#include "protocol/change_event.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/type_model.h"
#include "protocol/wire_reader.h"
#include "server/storage/player_store.h"
#include "server/storage/read_file.h"

namespace Tarnix::Server {
namespace {

using Events = std::vector<Ref<ProtobufMessage>>;

constexpr char kBootstrapVersion[] = "bootstrap";
constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;
constexpr int kOutOfStep = 409;
constexpr int kTooManyRequests = 429;

/// The path and query of a target that may be a whole address.
std::string_view WithoutOrigin(std::string_view target) {
  const size_t scheme = target.find("://");
  if (target.starts_with('/') || scheme == target.npos) return target;
  return target.substr(std::min(target.find('/', scheme + 3), target.size()));
}

const MessageType* MessageTypeIn(std::string_view query) {
  constexpr std::string_view kName = "messageType=";
  for (const std::string& parameter : Split(query, '&')) {
    if (parameter.starts_with(kName))
      return ProtobufMessage::Model().Find(parameter.substr(kName.size()));
  }
  return nullptr;
}

bool IsPlainName(std::string_view name) {
  const auto isPlain = [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  };
  return !name.empty() && name.front() != '.' && std::ranges::all_of(name, isPlain);
}

uint32_t VersionOf(const Ref<ProtobufMessage>& event) {
  return Cast<IChangeEvent>(event)->GetChangeEventMessage()->version;
}

/// Throws `DecodeError` unless every one is a change event with a header.
Events DecodeEvents(const RequestMessage& envelope) {
  Events events;
  for (const Ref<SelfDescribingProtobufMessage>& entry : envelope.changeEvents) {
    const MessageType* type = ProtobufMessage::Model().Find(entry->messageType);
    const Ref<ProtobufMessage> message = type ? type->make() : nullptr;
    const auto event = As<IChangeEvent>(message);
    if (event) message->Deserialize(entry->messageData.value_or(Bytes()));
    if (!event || !event->GetChangeEventMessage())
      throw DecodeError("Not a change event: " + entry->messageType);
    events.push_back(message);
  }
  return events;
}

/// Runs one handler's work, and keeps all of it or none.
std::optional<Refusal> Attempt(Call& call, std::string_view what, FunctionRef<void()> work) {
  std::optional<Refusal> refusal;
  try {
    work();
    call.Save();
    return std::nullopt;
  } catch (const Refusal& given) {
    Log::Warning("Refused {0}: {1}", what, given.what());
    refusal = given;
  } catch (const std::exception& error) {
    // Failing the whole request would have the client send the same events for ever.
    if (dynamic_cast<const IoError*>(&error)) throw;
    Log::Exception(error, what);
    refusal.emplace(error.what(), 500);
  }
  call.Revert();
  return refusal;
}

/// Applies the events that are new, in order, and returns the first refusal. A refused event is
/// passed over, with nothing of it kept, and those after it are still applied: each is checked on
/// its own, so one that the server can't take costs the player no other. Only a gap in the
/// versions stops the batch, since what follows it can't be put in order.
std::optional<Refusal> ApplyEvents(Call& call, const Events& events) {
  std::optional<Refusal> first;
  for (const Ref<ProtobufMessage>& event : events) {
    const uint32_t next = call.ChangeEventVersion() + 1;
    if (VersionOf(event) < next) continue;
    if (VersionOf(event) > next) {
      const Refusal gap(Format("Change event {0} is missing.", next), kOutOfStep);
      Log::Warning("Refused {0}: {1}", event->MetaType().Name(), gap.what());
      return first ? first : gap;
    }

    const auto refusal = Attempt(call, event->MetaType().Name(), [&] {
      for (const auto& [order, handler] : Catalog::Instance().eventHandlers) {
        if (handler.type == &event->MetaType()) handler.handle(call, *event);
      }
    });
    if (refusal && !first) first = refusal;
    call.SetChangeEventVersion(next);
  }
  return first;
}

Ref<ResponseMessage> Refused(const Refusal& refusal) {
  const auto error = New<ErrorMessage>(refusal.what(), refusal.code);
  error->errorType = ErrorMessage::ErrorType::CallResultError;
  return New<ResponseMessage>(error);
}

Ref<ResponseMessage> Succeeded(std::string token) {
  const auto response = New<ResponseMessage>();
  response->callResult->success = true;
  response->callResult->session = New<SessionMessage>();
  response->callResult->session->token = std::move(token);
  return response;
}

/// A change-event version of 0 is left out.
Bytes EncodeGameContext(const std::string& dataVersion, uint32_t changeEventVersion) {
  const auto context = New<GameContextMessage>();
  context->SetSystemDataVersion(dataVersion);
  context->SetChangeEventVersion(changeEventVersion);
  return context->Serialize();
}

}  // namespace

GameServer::GameServer(ServerOptions options) : _options(std::move(options)) {
  _shared.random.seed(_options.seed ? *_options.seed : std::random_device()());
  Catalog::Instance().Validate();
  if (!_options.clock) _options.clock = [] { return std::time(nullptr); };

  std::string database = ":memory:";
  if (!_options.dataDirectory.empty()) {
    std::filesystem::create_directories(_options.dataDirectory);
    database = _options.dataDirectory / "players.sqlite";
  }
  _store = std::make_unique<PlayerStore>(database, _options.clock());
  _data = std::make_unique<GameData>(_options.contentDirectory, _store->CreatedTime());
}

GameServer::~GameServer() = default;

WebReply GameServer::Handle(const WebRequest& request) {
  const std::string_view target = WithoutOrigin(request.target);
  const std::string_view path = target.substr(0, target.find('?'));
  const std::string_view query = target.substr(std::min(path.size() + 1, target.size()));

  if (!request.isPost && path.starts_with(kContentPath))
    return ServeContent(path.substr(std::strlen(kContentPath)));
  if (path != kApiPath) return {kNotFound, "There is nothing at this address."};
  if (!request.isPost) return {405, "Calls are sent with POST."};
  if (request.body.size() > kMaxBodyBytes) return {413, "The request is too large."};
  try {
    return ServeApi(query, request.body, request.peer);
  } catch (const std::exception& error) {
    Log::Exception(error, "serving a call");
    return {500, "The server failed; see its log."};
  }
}

WebReply GameServer::ServeContent(std::string_view path) const {
  std::filesystem::path file = _options.contentDirectory / ContentLayout::kCdnFolder;
  for (const std::string& name : Split(path, '/')) {
    if (name.empty()) continue;
    if (!IsPlainName(name)) return {403, "That path is outside the content."};
    file /= name;
  }
  std::optional<std::string> bytes = ReadFile(file);
  if (!bytes) return {kNotFound, "There is no such content."};
  return {200, std::move(*bytes), "application/octet-stream"};
}

WebReply GameServer::ServeApi(std::string_view query, std::string_view body,
                              std::string_view peer) {
  const MessageType* type = MessageTypeIn(query);
  const Ref<ProtobufMessage> request = type ? type->make() : nullptr;
  if (!Is<IAPIRequest>(request)) return {400, "The messageType is not a request."};

  // Decoding is bounded by the body, before any player's work: what it may make, and how many
  // large bodies are held decoded at once.
  Events events;
  {
    const RecordBudget budget(kRecordsBeyondSize + body.size() / kBytesPerRecord);
    std::unique_lock large(_largeDecoding, std::defer_lock);
    if (body.size() > kLargeBodyBytes) large.lock();
    try {
      request->Deserialize(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
      const Ref<RequestMessage> envelope = As<IAPIRequest>(request)->GetRequestMessage();
      if (!envelope) throw DecodeError("It has no envelope.");
      if (envelope->changeEvents.size() > kMaxChangeEvents)
        return {413, Format("A call carries at most {0} change events.", kMaxChangeEvents)};
      events = DecodeEvents(*envelope);
    } catch (const DecodeError& error) {
      return {400, Format("The request is malformed: {0}", error.what())};
    }
  }

  // A login of a device that no account knows makes one: a peer makes a few at once, and then one
  // a minute. The game's client waits as long as it is told, and sends its login again.
  const auto* login = dynamic_cast<const LoginMessage*>(request.Get());
  if (login && !peer.empty() && !login->asid.empty() && !_store->PlayerOfDevice(login->asid)) {
    if (const auto wait = _newAccounts.Take(peer, _options.clock())) {
      Log::Warning("Refused a new account from {0}: too many new accounts from it", peer);
      return {kTooManyRequests, "Too many new accounts from this address; try again later.",
              "text/plain", *wait};
    }
  }

  const Bytes reply = Answer(*request, events)->Serialize();
  return {200, {reply.begin(), reply.end()}, "application/x-protobuf"};
}

Ref<ResponseMessage> GameServer::Answer(const ProtobufMessage& request, const Events& events) {
  const RequestMessage& envelope = *dynamic_cast<const IAPIRequest&>(request).GetRequestMessage();
  const MethodInfo* method = Catalog::Instance().FindMethod(envelope.method, request.MetaType());
  if (!method) return Refused(Refusal("Unknown method: " + envelope.method, kNotFound));

  const auto* login = dynamic_cast<const LoginMessage*>(&request);
  if (login && login->asid.empty())
    return Refused(Refusal("The login names no device.", kUnauthorized));
  const std::string token =
      login ? _store->OpenSession(_store->FindOrAddPlayer(login->asid)) : envelope.st;
  const std::optional<int> playerId = _store->PlayerOfSession(token);
  if (!playerId) return Refused(Refusal("Unknown session token.", kUnauthorized));

  std::unique_lock playerLock(PlayerLock(*playerId));
  Call call(*_data, *_store, _shared, *playerId, _options.clock(), MemoryOf(*playerId));
  for (const auto& closed : Catalog::Instance().gates) {
    if (!closed(call)) continue;
    const Ref<ResponseMessage> response =
        Refused(Refusal("The game is down for maintenance.", ErrorMessage::kMaintenanceCode));
    call.FillReply(*response);
    call.Commit();
    return response;
  }
  call.SetRequestEvents(events);
  const std::optional<Refusal> syncError = ApplyEvents(call, events);
  std::optional<Refusal> refusal = syncError;
  // A login goes ahead all the same: it is how a client gets back in step.
  if (!syncError || login) {
    refusal = Attempt(call, envelope.method, [&] {
      if (login && _options.testingUsers) call.User().isTestingUser = true;
      method->handle(call, request);
    });
  }
  if (refusal && events.empty()) {
    call.Commit();  // a reset stands, whatever came after it
    return Refused(*refusal);
  }
  if (refusal) call.SendAllUserModels();
  if (syncError) call.ClearLocalData();

  if (auto move = refusal ? std::nullopt : call.TakeDeviceMove()) {
    // The device now belongs to another player, whose whole state the reply carries, as a
    // login's would. This player's part is written first, so that a call holds one player's lock
    // at a time.
    call.Save();
    call.Commit();
    playerLock.unlock();
    const std::lock_guard nextLock(PlayerLock(move->playerId));
    _store->MoveDeviceDigest(move->deviceDigest, move->playerId);
    const std::string newToken = _store->OpenSession(move->playerId);
    Call next(*_data, *_store, _shared, move->playerId, _options.clock(), MemoryOf(move->playerId));
    for (const auto& [order, hook] : Catalog::Instance().loginHooks) hook(next);
    next.User().lastLoginTime = next.Now();
    if (move->then) move->then(next);
    next.SendAllGameModels();
    next.ClearLocalData();
    const Ref<ResponseMessage> response = Succeeded(newToken);
    next.FillReply(*response);
    next.Save();
    response->gameContext = EncodeGameContext(_data->Version(), next.ChangeEventVersion());
    next.Commit();
    return response;
  }

  const Ref<ResponseMessage> response = refusal ? Refused(*refusal) : Succeeded(token);
  call.FillReply(*response);
  call.Save();

  // Any other reply could overtake a batch of events, and set the client's numbering back.
  const bool namesVersion = envelope.IsBlockingCall() || Contains(response->modelKeys, "UserInfo");
  response->gameContext =
      EncodeGameContext(_data->Version(), namesVersion ? call.ChangeEventVersion() : 0);
  call.Commit();
  return response;
}

PlayerMemory* GameServer::MemoryOf(int playerId) {
  Stripe& stripe = StripeOf(playerId);
  PlayerMemory& memory = stripe.players[playerId];
  memory.lastUse = ++stripe.calls;
  if (stripe.players.size() > kPlayersPerStripe) {
    const auto oldest = std::ranges::min_element(
        stripe.players, {}, [](const auto& player) { return player.second.lastUse; });
    _store->Forget(oldest->first);
    stripe.players.erase(oldest);
  }
  return &memory;
}

Bytes GameServer::MakeBootstrapData(const std::filesystem::path& contentDirectory) {
  // Dated 1970, so that nothing which is timed from the creation is running when it is read.
  PlayerStore store(":memory:", 0);
  GameData data(contentDirectory, 0);
  SharedState shared;
  Call call(data, store, shared, 0, 0);
  call.SendAllGameModels();
  call.SendAllUserModels();

  const auto response = New<ResponseMessage>();
  response->callResult->success = true;
  call.FillReply(*response);
  response->gameContext =
      EncodeGameContext(kBootstrapVersion + data.Version(), PlayerStore::kFirstChangeEventVersion);
  return response->Serialize();
}

void GameServer::WithPlayer(int playerId, FunctionRef<void(Call&)> work) {
  const std::lock_guard lock(PlayerLock(playerId));
  Call call(*_data, *_store, _shared, playerId, _options.clock(), MemoryOf(playerId));
  work(call);
  call.Save();
  call.Commit();
}

int GameServer::PlayerOf(const std::string& deviceId) {
  return _store->FindOrAddPlayer(deviceId);
}

uint32_t GameServer::ChangeEventVersion(int playerId) {
  const std::lock_guard lock(PlayerLock(playerId));
  return _store->ChangeEventVersion(playerId);
}

size_t GameServer::PlayersHeld() {
  size_t held = 0;
  for (Stripe& stripe : _stripes) {
    const std::lock_guard lock(stripe.lock);
    held += stripe.players.size();
  }
  return held;
}

}  // namespace Tarnix::Server
