#include "client/context/game_context_controller.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/listeners.h"
#include "base/log.h"
#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/context/login_controller.h"
#include "client/context/offline_cache_writer.h"
#include "client/context/user_info.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/authoring/fields.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"
#include "engine/runtime/workers.h"
#include "engine/storage/files.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/performance/performance_tracker.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/patch_descriptor.h"

namespace Tarnix::Core {
namespace {

constexpr char kBootstrapResource[] = "android_gamedata_bootstrap";

/// Empty when the record names no type, or one that is unknown.
Ref<ProtobufMessage> Open(const Ref<SelfDescribingProtobufMessage>& record) {
  return record && !record->messageType.empty() ? GetContainedMessage(record) : nullptr;
}

template <class Value>
OrderedMap<std::string, Value> Paired(const std::vector<std::string>& keys,
                                      const std::vector<Value>& values) {
  OrderedMap<std::string, Value> map;
  QzDictionaryExtensions::CopyFrom(map, keys, values);
  return map;
}

/// An answer's lists of positions, each pair made into a map by model key once for the whole
/// answer. Made again for each model that it patched, a reply that patched every model held and
/// listed many positions took the length of its lists times the number of models, in one frame.
class PatchPositions {
 public:
  explicit PatchPositions(const PatchingMessage& patches)
      : _patched(Paired(patches.patchedIndicesKeys, patches.patchedIndicesValues)),
        _inserted(Paired(patches.insertedIndicesKeys, patches.insertedIndicesValues)),
        _removed(Paired(patches.removedIndicesKeys, patches.removedIndicesValues)) {}

  PatchDescriptor DescriptorFor(const std::string& key) const {
    return {Of(_patched, key), Of(_inserted, key), Of(_removed, key)};
  }
  /// The models that lose elements.
  std::vector<std::string> RemovedKeys() const { return _removed.Keys(); }

 private:
  using Lists = OrderedMap<std::string, Ref<IntArrayMessage>>;

  static std::vector<int32_t> Of(const Lists& lists, const std::string& key) {
    const Ref<IntArrayMessage> array = lists.GetOr(key);
    return array ? array->data : std::vector<int32_t>();
  }

  Lists _patched;
  Lists _inserted;
  Lists _removed;
};

/// A player's model that comes without the player's record, as a cut or spoiled answer may bring
/// it, would leave every reader of the player throwing until the next answer: the one that the
/// game has stays in its place, and the answer's other models are taken as they come.
void KeepTheWholePlayer(GameContextController::Models& incoming, const Ref<ProtobufMessage>& held) {
  const std::string key = UserInfo::kGameContextKey;
  if (!incoming.Contains(key)) return;
  const auto arriving = As<IUserInfoMessage>(incoming.GetOr(key));
  if (arriving && arriving->UserInfo()) return;
  const auto kept = As<IUserInfoMessage>(held);
  if (!kept || !kept->UserInfo()) return;
  Log::Warning("The answer's {0} holds no player's record; the game keeps the one it has", key);
  incoming.At(key) = held;
}

}  // namespace

class GameContextController::Unsubscriber final : public IDisposable {
 public:
  Unsubscriber(GameContextController* controller,
               const Ref<IPropertyObserver<GameContextMessage>>& observer)
      : _controller(controller), _observer(observer) {}

  void Dispose() override {
    if (const Ref<GameContextController> controller = _controller.Lock())
      controller->_observers.Remove(_observer.Lock());
  }

 private:
  // The controller holds the observer, which holds this: a strong hold back would be a cycle.
  Weak<GameContextController> _controller;
  Weak<IPropertyObserver<GameContextMessage>> _observer;
};

REGISTER_TYPE(GameContextController);

GameContextController::GameContextController()
    : _gameContextCache(std::make_shared<DisabledProtobufCache<GameContextMessage>>()) {}

GameContextController::~GameContextController() = default;

QzEvent<const GameContextData&>& GameContextController::OnGameContextUpdated() {
  return *_onGameContextUpdated;
}

QzEvent<const GameContextData&>& GameContextController::OnGameContextUpdatedFromServer() {
  return *_onGameContextUpdatedFromServer;
}

Multicast<void()>& GameContextController::OnClientAheadOfServer() {
  return *_onClientAheadOfServer;
}

IOfflineCacheWriter& GameContextController::OfflineCacheWriter() {
  if (!*_offlineCacheWriter) *_offlineCacheWriter = New<DisabledOfflineCacheWriter>();
  return **_offlineCacheWriter;
}

void GameContextController::Init(bool useOfflineCache) {
  if (useOfflineCache) {
    std::string headerPath = DeviceUtils::Instance()->PersistentDataPath() + "/gameContext.pb";
    _gameContextCache = std::make_shared<ProtobufCache<GameContextMessage>>(headerPath);
    *_offlineCacheWriter =
        New<GCOfflineCacheWriter>(*this, _gameContextCache, std::move(headerPath));
  }
  _tarnAPI = TarnAPILocator::GetAPI();
  _subscriptions += _tarnAPI->APIRequestSuccess().Subscribe(
      Bind(this, &GameContextController::HandleAPIRequestSuccess));
  _subscriptions += _tarnAPI->APIRequestError().Subscribe(
      Bind(this, &GameContextController::HandleAPIRequestError));
  EngineLifecycleHelper::RegisterForSceneLoaded(
      Bind(this, &GameContextController::OnLevelFinishLoading));
}

void GameContextController::OnDestroy() {
  ClearObservers();
  _subscriptions.Clear();
  if (!_tarnAPI) return;
  EngineLifecycleHelper::UnRegisterForSceneLoaded(
      Bind(this, &GameContextController::OnLevelFinishLoading));
}

void GameContextController::RegisterCacheLoader(Ref<GameContextCacheComponent> component) {
  _cacheComponents[component->PropertyName] = component;
}

Ref<IDisposable> GameContextController::Subscribe(
    Ref<IPropertyObserver<GameContextMessage>> observer) {
  _observers.Add(observer);
  return New<Unsubscriber>(this, observer);
}

void GameContextController::ClearObservers() {
  TellEach(_observers.ToVector(), [](const auto& observer) {
    if (observer) observer->OnCompleted();
  });
  _observers.Clear();
}

std::string GameContextController::SystemDataVersion() const {
  return _gameContext ? _gameContext->SystemDataVersion() : "";
}

uint32_t GameContextController::GetChangeEventVersion() const {
  return _gameContext ? _gameContext->ChangeEventVersion() : 0;
}

GameContextValue GameContextController::GetPropertyValue(const std::string& name) const {
  if (!_gameContext) return Ref<ProtobufMessage>();
  if (name == GameContextMessage::kSystemDataVersion) return _gameContext->SystemDataVersion();
  if (name == GameContextMessage::kChangeEventVersion) return _gameContext->ChangeEventVersion();
  if (name == GameContextMessage::kSystemDataPatchId) return _gameContext->SystemDataPatchId();
  return GetCachedMessage(name);
}

Ref<ProtobufMessage> GameContextController::GetCachedMessage(const std::string& key) const {
  const Ref<GameContextCacheComponent> component = _cacheComponents.GetOr(key);
  return component ? component->ModelMessage : nullptr;
}

GameContextController::Models GameContextController::DeserializeProtobufMessages(
    const std::vector<std::string>& modelKeys, const std::vector<Bytes>& modelValues) {
  return ResponseMessageExtensions::DecodeModels(modelKeys, modelValues);
}

void GameContextController::HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                    const Ref<ResponseMessage>& response) {
  UpdateGameContext(*response, false, TakeAnswerOrigin(request));
}

void GameContextController::HandleAPIRequestError(const Ref<IAPIRequest>& request,
                                                  const Ref<ResponseMessage>& response) {
  UpdateGameContext(*response, false, TakeAnswerOrigin(request));
}

GameContextController::AnswerOrigin GameContextController::TakeAnswerOrigin(
    const Ref<IAPIRequest>& answered) {
  AnswerOrigin origin;
  // A request that ended without an answer is let go by everything that held it.
  std::erase_if(_awaitedCharges, [&](AwaitedCharge& awaited) {
    if (!awaited.request) return true;
    if (awaited.request.Identity() != answered.Identity()) return false;
    origin.itsOwnModels = std::move(awaited.itsOwnModels);
    return true;
  });
  origin.leftBeforeACharge = !_awaitedCharges.empty();
  return origin;
}

void GameContextController::UpdateGameContext(const ResponseMessage& response,
                                              bool wasBootstrapped) {
  UpdateGameContext(response, wasBootstrapped, AnswerOrigin{});
}

void GameContextController::UpdateGameContext(const ResponseMessage& response, bool wasBootstrapped,
                                              const AnswerOrigin& origin) {
  const bool clear = response.callResult->clearLocalData;
  LeaveBreadcrumb(
      "GameContextController#UpdateGameContext. wasBootstrapped? {0} clearLocalData? {1}",
      wasBootstrapped, clear);
  if (!response.gameContext) return;

  // All that the answer brings is read before the live context changes: an answer that can't be
  // read leaves the header and the models as they were, rather than half merged and unlocked.
  Models incoming = response.deserializedModelMessages;
  if (incoming.empty())
    incoming = DeserializeProtobufMessages(response.modelKeys, response.modelValues);
  KeepTheWholePlayer(incoming, GetCachedMessage(UserInfo::kGameContextKey));
  const auto header = ProtobufMessage::Deserialize<GameContextMessage>(*response.gameContext);
  const auto headerPatch =
      response.patchGameContext
          ? ProtobufMessage::Deserialize<GameContextMessage>(*response.patchGameContext)
          : nullptr;

  SayIfTheAccountWentBack(*header, incoming);

  uint32_t localVersion = 1;
  // Made before the server had events that the game holds: the game goes on during a background
  // login and while a batch is on its way, so an answer can be older than what we hold.
  bool older = false;
  if (_gameContext && !clear) {
    localVersion = _gameContext->ChangeEventVersion();
    // The same bytes again, merged: what they don't mention stays.
    _gameContext->Deserialize(*response.gameContext);
    older =
        !wasBootstrapped && GetChangeEventVersion() < localVersion && HoldsStateTheServerLacks();
  } else {
    ReplaceHeader(header);
  }

  bool shouldUseServerUserData = true;
  if (!wasBootstrapped && LoginController::Instance()->supportsAsyncLogin) {
    const Ref<ProtobufMessage> user = incoming.GetOr(UserInfo::kGameContextKey);
    shouldUseServerUserData = static_cast<bool>(user);
    // Events still to leave reach the server with the login that goes again. A batch on its way
    // alone needs none: its own answer brings what the server made of it.
    if (user && older && _unconfirmedChangeEvents.queued) {
      KeepOneOffModels(incoming, origin.itsOwnModels);
      return LogInAgain(localVersion);
    }
    if (user && UserInfo::Instance()->WasBootstrapped())
      PatchBootstrappedUserInfoFromServerData(As<IUserInfoMessage>(user));
  }
  // The server's balances in an answer that left before a charge are from before the spend that
  // the charge is for: the game keeps its own, and the charge's answer brings the server's.
  if (origin.leftBeforeACharge && !clear && !wasBootstrapped) shouldUseServerUserData = false;
  // Nor are the player's data or the version of an answer made before the batch on its way: the
  // batch's own answer brings the server's. (A batch that the server turned away or that went
  // unconfirmed is no longer on its way, and what the server said of it holds.)
  const bool beforeTheBatch = older && _unconfirmedChangeEvents.onItsWay;
  if (beforeTheBatch) shouldUseServerUserData = false;

  ApplyPatches(response, headerPatch, incoming);
  if (beforeTheBatch) UpdateChangeEventVersion(localVersion, false);
  WriteNewGameData(incoming, shouldUseServerUserData, origin.itsOwnModels);
  _playsOnItsOwnState = true;

  // A copy, since a handler that queues a change event adds to the header's own.
  const GameContextData changed = _gameContext->DeserializedProperties();
  if (!wasBootstrapped) RaiseUpdated(OnGameContextUpdatedFromServer(), changed);
  SaveDeserializedPropertiesToOfflineCache(changed);
  NotifyObservers();
}

void GameContextController::SayIfTheAccountWentBack(const GameContextMessage& header,
                                                    const Models& incoming) const {
  if (!_gameContext || header.ChangeEventVersion() == 0) return;
  const uint32_t kept = _gameContext->ChangeEventVersion();
  if (header.ChangeEventVersion() >= kept || HoldsStateTheServerLacks()) return;
  // Only the same account can be behind itself: a device moved to another has its own numbering.
  const auto user = As<IUserInfoMessage>(incoming.GetOr(UserInfo::kGameContextKey));
  const Ref<UserInfo> held = UserInfo::Instance();
  if (!user || !user->UserInfo() || !held->HasData() || held->WasBootstrapped() ||
      user->UserInfo()->id != held->Id())
    return;
  // Every event that this device had numbered went out with the answer's request or before it, so
  // the server has lost them: its account was made anew, or restored from before them. The game
  // takes the server's state, as it must, but not as if nothing had happened.
  Log::Warning(
      "The server's account {0} is at change-event version {1}, behind the {2} that this device "
      "kept: the server has lost what was played since, and the game takes its state",
      held->Id(), header.ChangeEventVersion(), kept);
  LeaveBreadcrumb("GameContextController - account behind the device's: server {0}, device {1}",
                  header.ChangeEventVersion(), kept);
}

void GameContextController::ReplaceHeader(Ref<GameContextMessage> header) {
  const std::string oldVersion = SystemDataVersion();
  _gameContext = std::move(header);
  if (oldVersion.empty() || !SystemDataVersion().empty()) return;

  const auto patch = New<GameContextMessage>();
  patch->SetSystemDataVersion(oldVersion);
  _gameContext->TryPatch(patch);
}

bool GameContextController::HoldsStateTheServerLacks() const {
  // An answer to a login that the start waits for is all the game has: the models hold nothing
  // yet, and no event of theirs can have been queued since. Nor can an answer be older than what
  // the game holds when nothing is queued for the server or on its way there: the version we kept
  // is then only a number, one that the server doesn't know.
  return _playsOnItsOwnState &&
         (_unconfirmedChangeEvents.queued || _unconfirmedChangeEvents.onItsWay);
}

void GameContextController::LogInAgain(uint32_t localVersion) {
  OnClientAheadOfServer().RaiseEach([](const std::exception& error) {
    Log::Exception(error, "a handler of a client ahead of its server");
  });
  LeaveBreadcrumb(
      "GameContextController#UpdateGameContext - asyncLogin, client CE version ahead of server. "
      "LocalCEVersion: {0}, ServerCEVersion: {1}",
      localVersion, GetChangeEventVersion());
  const Ref<LoginController> login = LoginController::Instance();
  login->isLoggedIn = false;
  login->forceTimedOutLogin = true;
}

void GameContextController::KeepOneOffModels(const Models& incoming,
                                             const std::vector<std::string>& itsOwnModels) {
  GameContextData kept;
  for (const auto& [key, record] : incoming) {
    const Ref<GameContextCacheComponent> component = _cacheComponents.GetOr(key);
    if (!component) continue;
    const bool oneOff = component->ShouldNotCache() && !component->IsUserData();
    if (!oneOff && std::find(itsOwnModels.begin(), itsOwnModels.end(), key) == itsOwnModels.end())
      continue;
    component->ModelMessage = record;
    _gameContext->DeserializedProperties()[key] = record;
    kept[key] = record;
  }
  if (kept.empty()) return;
  for (const auto& observer : _observers.ToVector()) {
    if (!observer) continue;
    const std::string name = observer->GetObservedProperty();
    if (kept.Contains(name)) TellObserver(*observer, name);
  }
  RaiseUpdated(OnGameContextUpdated(), kept);
}

void GameContextController::PatchBootstrappedUserInfoFromServerData(
    const Ref<IUserInfoMessage>& receivedUserInfo) {
  const auto held = As<IUserInfoMessage>(GetCachedMessage(UserInfo::kGameContextKey));
  if (!receivedUserInfo || !held) return;
  LeaveBreadcrumb("GameContextController#PatchBootstrappedInfoFromServerData");
  held->UserInfo()->id = receivedUserInfo->UserInfo()->id;
  held->UserInfo()->mobId = receivedUserInfo->UserInfo()->mobId;
}

void GameContextController::ApplyPatches(const ResponseMessage& response,
                                         const Ref<GameContextMessage>& headerPatch,
                                         Models& incoming) {
  if (headerPatch) _gameContext->TryPatch(headerPatch);
  if (!response.patchingMessage) return;

  const PatchingMessage& patches = *response.patchingMessage;
  const PatchPositions positions(patches);
  std::set<std::string> removalsDone;
  for (const auto& [key, encodedPatch] :
       Paired(patches.patchedModelKeys, patches.patchedModelValues)) {
    if (ApplyPatch(key, &encodedPatch, [&] { return positions.DescriptorFor(key); }, incoming))
      removalsDone.insert(key);
  }

  // A model that only lost elements has no patch record, and one whose record could not be read
  // still loses them.
  for (const std::string& key : positions.RemovedKeys()) {
    if (!removalsDone.contains(key))
      ApplyPatch(key, nullptr, [&] { return positions.DescriptorFor(key); }, incoming);
  }
}

bool GameContextController::ApplyPatch(const std::string& key, const Bytes* encodedPatch,
                                       FunctionRef<PatchDescriptor()> descriptor,
                                       Models& incoming) {
  const Ref<ProtobufMessage> cached = GetCachedMessage(key);
  if (!cached) {
    LeaveBreadcrumb(
        "GameContextController#UpdateGameContext - failed patching model {0}: Tried to patch an "
        "empty model",
        key);
    return false;
  }

  Ref<ProtobufMessage> patch;
  try {
    if (encodedPatch)
      patch = Open(ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(*encodedPatch));
  } catch (const DecodeError&) {
    LeaveBreadcrumb(
        "GameContextController#UpdateGameContext - failed patching model {0}: Couldn't deserialize "
        "message",
        key);
    return false;
  }
  cached->TryPatch(patch, descriptor());
  incoming[key] = cached;
  LeaveBreadcrumb("GameContextController#UpdateGameContext - patched model {0}", key);
  return true;
}

void GameContextController::WriteNewGameData(const Models& incoming, bool shouldUseServerUserData,
                                             const std::vector<std::string>& itsOwnModels) {
  for (const auto& [key, record] : incoming) {
    const Ref<GameContextCacheComponent> component = _cacheComponents.GetOr(key);
    if (!component) continue;
    if (shouldUseServerUserData || !component->IsUserData() ||
        std::find(itsOwnModels.begin(), itsOwnModels.end(), key) != itsOwnModels.end())
      component->ModelMessage = record;
    _gameContext->DeserializedProperties()[key] = component->ModelMessage;
  }
}

void GameContextController::UpdateChangeEventVersion(uint32_t newChangeEventVersion,
                                                     bool saveToOfflineCache) {
  if (!_gameContext || GetChangeEventVersion() >= newChangeEventVersion) return;
  const auto patch = New<GameContextMessage>();
  patch->SetChangeEventVersion(newChangeEventVersion);
  _gameContext->TryPatch(patch);
  if (saveToOfflineCache) SaveUserToOfflineCache();
}

void GameContextController::NotifyObservers() {
  LeaveBreadcrumb("GameContextController#NotifyObservers");
  const Ref<GameContextMessage> header = _gameContext;
  if (!header) return;

  const GameContextData changed = header->DeserializedProperties();
  for (const auto& observer : _observers.ToVector()) {
    if (!observer) continue;
    const std::string name = observer->GetObservedProperty();
    if (changed.Contains(name)) TellObserver(*observer, name);
  }
  RaiseUpdated(OnGameContextUpdated(), changed);
}

void GameContextController::TellObserver(IPropertyObserver<GameContextMessage>& observer,
                                         const std::string& name) {
  // One model that can't take its record must not keep it from the others, nor the answer from
  // whoever waits for it: the error is the model's own.
  try {
    observer.OnNext(*_gameContext, GetPropertyValue(name));
  } catch (const std::exception& error) {
    Log::Error("{0} could not take its record: {1}", name, error.what());
  }
}

void GameContextController::RaiseUpdated(QzEvent<const GameContextData&>& event,
                                         const GameContextData& changed) {
  event.InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a handler of the game context's update");
      },
      changed);
}

void GameContextController::OnLevelFinishLoading(Scene&, LoadMode) {
  HandleOnAdvancedToGame();
}

void GameContextController::HandleOnAdvancedToGame() {
  using namespace PerformanceTracking;
  constexpr auto kComponent = LoadTimeTracker::LoadTimeComponents::NotifyObserversOnLevelLoad;
  if (!_gameContext) return;

  const Ref<PerformanceTracker> tracker = PerformanceTracker::PerfTracker();
  if (tracker) tracker->StartLoadTimeComponentTracking(kComponent);
  NotifyObservers();
  if (tracker) tracker->EndLoadTimeComponentTracking(kComponent, TrackingKey::kGameLoadTimeKey);
}

bool GameContextController::TryLoadFromCache(bool useBootstrap) {
  Workers::WaitUntilIdle();  // a save may still be on its way
  OfflineCacheWriter().FinishInterruptedSave();
  // A login that fails after the game has gone on falls back on the device's copy too. One that
  // can't be loaded whole leaves the state that the game plays on as it was: what was read of it
  // would put an older header, or none, and the records read so far in place of the live ones.
  const Ref<GameContextMessage> playedHeader = _playsOnItsOwnState ? _gameContext : nullptr;
  std::vector<std::pair<Ref<GameContextCacheComponent>, Ref<ProtobufMessage>>> playedRecords;
  if (playedHeader) {
    for (const auto& [key, component] : _cacheComponents)
      playedRecords.emplace_back(component, component->ModelMessage);
  }
  bool toldObservers = false;
  const bool loaded = LoadFromCache(useBootstrap, toldObservers);
  if (loaded || !playedHeader) return loaded;

  LeaveBreadcrumb("GC cache failed loading; the game goes on with the state it plays on");
  _gameContext = playedHeader;
  for (auto& [component, record] : playedRecords) component->ModelMessage = std::move(record);
  _playsOnItsOwnState = true;
  if (toldObservers) NotifyObservers();
  return false;
}

bool GameContextController::LoadFromCache(bool useBootstrap, bool& toldObservers) {
  _playsOnItsOwnState = false;
  _gameContext = _gameContextCache->ReadFromCache();
  if (!GameContextCacheComponent::IsUsableVersion(SystemDataVersion())) _gameContext = nullptr;
  if (!_gameContext) {
    _playsOnItsOwnState = useBootstrap && TryToBootstrap();
    return _playsOnItsOwnState;
  }
  if (const std::string folder = DeviceUtils::Instance()->PersistentDataPath();
      !Files::TakesWrites(folder)) {
    // A folder that turned read-only holds the state of that moment, which the server may have
    // gone past since, and nothing can be written to say so; nor could anything played on it be
    // kept. The login brings what the server has.
    Log::Warning("The data folder {0} can't be written: the start waits for the server's state",
                 folder);
    return false;
  }
  if (KeptEventsRunPastTheModels()) {
    // The models were still on their way to the disk: they show less than the player did, and
    // what the player did next would build on that. The login takes the events first and brings
    // the models that show them.
    LeaveBreadcrumb("GC cache is behind the kept change events up to {0}",
                    _unconfirmedChangeEvents.lastVersion);
    return false;
  }

  GameContextData& loaded = _gameContext->DeserializedProperties();
  bool isComplete = true;
  for (const auto& [key, component] : _cacheComponents) {
    if (component->ShouldNotCache()) continue;
    const std::string path = component->GetCachePathWithSDV(SystemDataVersion());
    ProtobufCache<SelfDescribingProtobufMessage> file(path);
    // A folder in the file's place too: what the saves left out for it is asked for again.
    std::error_code ignored;
    const bool wasKept = std::filesystem::exists(path, ignored);
    const Ref<SelfDescribingProtobufMessage> read = file.ReadFromCache();
    if (const Ref<ProtobufMessage> record = Open(read)) {
      component->ModelMessage = record;
      loaded[key] = record;
      continue;
    }
    // A file that reads as a record of no model is useless, and would never be replaced. The read
    // has deleted a damaged one itself, and kept one that can't be read just now, as for want of
    // a free descriptor: it may hold the one copy of its model, and the login's writes it over.
    if (read) file.DeleteCache();
    // A server sends a model again only when the login asks for its kind: a record lost on the
    // device, one that can't be read or a required one that is missing, is asked for with all the
    // data of its kind. An optional one may never have been sent.
    if (wasKept) Log::Warning("The cached {0} cannot be read; the login fetches it again", key);
    if (wasKept || !component->Optional())
      loaded[GameContextMessage::kSystemDataVersion] = std::string();
    if (component->Optional()) continue;

    LeaveBreadcrumb("GC cache failed loading non-optional component {0}", key);
    isComplete = false;
    if (component->IsVersionedSystemData()) {
      LeaveBreadcrumb("GC cache failed loading vsd component {0}", key);
      // So that the login asks for all system data again.
      loaded[GameContextMessage::kSystemDataVersion] = std::string();
      return false;
    }
  }
  // Models read one another as they update, so one that a damaged file left out would fail the
  // others, and the start with them. The login brings them all.
  if (!isComplete) return false;
  LeaveBreadcrumb("GC cache fully loaded");
  toldObservers = true;
  _playsOnItsOwnState = NotifyObserversOfCache();
  return _playsOnItsOwnState;
}

bool GameContextController::KeptEventsRunPastTheModels() const {
  // The events are written before the models that show them, and the header, written last, names
  // the last event that its models show. Models of an account that the device may have left show
  // what the login can't yet say is this account's.
  const UnconfirmedChangeEvents& events = _unconfirmedChangeEvents;
  return events.waitForTheirAccount ||
         ((events.queued || events.onItsWay) && events.lastVersion > GetChangeEventVersion());
}

bool GameContextController::NotifyObserversOfCache() {
  LeaveBreadcrumb("GameContextController#NotifyObservers");
  // A record that the server once sent, or that anything between sent in its name, can be whole
  // and still be one that a model refuses; kept, it would stop every start that follows.
  bool isComplete = true;
  for (const auto& observer : _observers.ToVector()) {
    if (!observer) continue;
    const std::string name = observer->GetObservedProperty();
    if (!_gameContext->DeserializedProperties().Contains(name)) continue;
    try {
      observer->OnNext(*_gameContext, GetPropertyValue(name));
    } catch (const std::exception& error) {
      Log::Warning("The cached {0} cannot be read, so it is dropped: {1}", name, error.what());
      isComplete = DropCachedModel(name, observer) && isComplete;
    }
  }
  if (!isComplete) return false;
  // A copy, as for the server's answers: a handler that queues a change event adds to the header's.
  const GameContextData changed = _gameContext->DeserializedProperties();
  RaiseUpdated(OnGameContextUpdated(), changed);
  return true;
}

bool GameContextController::DropCachedModel(
    const std::string& key, const Ref<IPropertyObserver<GameContextMessage>>& observer) {
  const Ref<GameContextCacheComponent> component = _cacheComponents.GetOr(key);
  if (!component) return false;  // a field of the header, which the login brings again
  ProtobufCache<SelfDescribingProtobufMessage>(component->GetCachePathWithSDV(SystemDataVersion()))
      .DeleteCache();
  component->ModelMessage = nullptr;
  GameContextData& loaded = _gameContext->DeserializedProperties();
  loaded.Remove(key);
  // The model goes back to holding nothing, as it would have without the file.
  try {
    observer->OnNext(*_gameContext, Ref<ProtobufMessage>());
  } catch (const std::exception& error) {
    Log::Warning("{0} cannot be emptied either: {1}", key, error.what());
  }
  if (component->Optional()) return true;
  if (component->IsVersionedSystemData())
    loaded[GameContextMessage::kSystemDataVersion] = std::string();
  return false;
}

bool GameContextController::TryToBootstrap() {
  const std::string name = kBootstrapResource;
  auto resource = Resources::Load<BytesAsset>(name + "_" + DeviceUtils::Instance()->LanguageCode());
  if (!resource) resource = Resources::Load<BytesAsset>(name + "_en");
  if (!resource) return false;

  const Bytes bytes(resource->Bytes().begin(), resource->Bytes().end());
  UpdateGameContext(*ProtobufMessage::Deserialize<ResponseMessage>(bytes), true);
  return true;
}

void GameContextController::SaveUserToOfflineCache() {
  LeaveBreadcrumb("GameContextController#SaveUserToOfflineCache");
  OfflineCacheWriter().SaveUserToOfflineCacheAsynchronized();
}

void GameContextController::SaveAllDataToOfflineCache() {
  LeaveBreadcrumb("GameContextController#SaveAllDataToOfflineCache");
  OfflineCacheWriter().SaveAllDataToOfflineCacheAsynchronized();
}

void GameContextController::SaveDeserializedPropertiesToOfflineCache(
    const GameContextData& deserializedProperties) {
  LeaveBreadcrumb("GameContextController#SaveDeserializedPropertiesToOfflineCache");
  OfflineCacheWriter().SaveDeserializedPropertiesToOfflineCacheAsynchonized(deserializedProperties);
}

void GameContextController::ClearFullCache(bool userDataOnly) {
  LeaveBreadcrumb("GameContextController#ClearFullCache");
  OfflineCacheWriter().ClearFullCache(userDataOnly);
  _gameContext = nullptr;
}

void GameContextController::DebugSyncCache() {
  const auto login = New<LoginMessage>();
  LoginMessageExtensions::Initialize(*login);
  RequestBuilder(login).Perform();
}

}  // namespace Tarnix::Core
