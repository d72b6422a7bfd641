#pragma once

#include "base/function_ref.h"
#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_cache_component.h"
#include "client/context/game_context_observer.h"
#include "client/context/offline_cache_writer.h"
#include "core/events/qz_event.h"
#include "engine/scene/component.h"

namespace Tarnix {
class IAPIRequest;
class IUserInfoMessage;
class PatchDescriptor;
class PatchingMessage;
class ResponseMessage;
class Scene;
enum class LoadMode;
}  // namespace Tarnix

namespace Tarnix::Core::GameContext {
template <typename T>
class IProtobufCache;
}  // namespace Tarnix::Core::GameContext

namespace Tarnix {
using Core::GameContext::IProtobufCache;
}  // namespace Tarnix

namespace Tarnix::Core {

class ITarnAPI;

class IGameContextCacheHolder : public virtual Object {
 public:
  /// A key that is registered again gets the new component, and keeps its place in the order.
  virtual void RegisterCacheLoader(Ref<GameContextCacheComponent> component) = 0;
};

/// What a model needs of the game context.
class IGameContextController : public IGameContextCacheHolder,
                               public IPropertyObservable<GameContextMessage> {};

/// What the change-event controller holds that the server hasn't confirmed, as it last said.
struct UnconfirmedChangeEvents {
  /// Events wait to leave.
  bool queued = false;
  /// A batch has left, and the server hasn't confirmed it yet.
  bool onItsWay = false;
  /// The version of the last event numbered; 0 before the first.
  uint32_t lastVersion = 0;
  /// The kept events wait for the login to name the account they go to.
  bool waitForTheirAccount = false;
};

/// What the change-event controller tells the game context, which owns the change-event version:
/// the versions that it numbers and confirms, and what it holds that the server hasn't confirmed.
/// The game context never asks it.
class IGameContextControllerInternal : public IGameContextController {
 public:
  /// Never lowers it.
  virtual void UpdateChangeEventVersion(uint32_t newChangeEventVersion,
                                        bool saveToOfflineCache) = 0;
  virtual void UpdateUnconfirmedChangeEvents(const UnconfirmedChangeEvents& events) = 0;
};

/// The client's copy of the server's state: a header of versions, and a record for each registered
/// key. It applies every answer, tells the models, and keeps a copy on the device.
class GameContextController final : public Behaviour,
                                    public IGameContextControllerInternal,
                                    public IOfflineCacheSource {
 public:
  using Models = OrderedMap<std::string, Ref<ProtobufMessage>>;

  GameContextController();
  ~GameContextController() override;

  /// After the models have been told. Every scene load raises it again with the same properties.
  static QzEvent<const GameContextData&>& OnGameContextUpdated();
  /// After a server's answer was stored, and before the models are told.
  static QzEvent<const GameContextData&>& OnGameContextUpdatedFromServer();
  /// A login's answer is older than the state that the game plays on, which holds events that the
  /// server lacks: the login goes again.
  static Multicast<void()>& OnClientAheadOfServer();

  /// Starts following the server client. The models register first.
  void Init(bool useOfflineCache);
  void OnDestroy() override;

  // Its own replaceable operations, in the order of their slots.
  void UpdateChangeEventVersion(uint32_t newChangeEventVersion, bool saveToOfflineCache) override;
  void RegisterCacheLoader(Ref<GameContextCacheComponent> component) override;
  Ref<IDisposable> Subscribe(Ref<IPropertyObserver<GameContextMessage>> observer) override;
  /// Who hears the updates now, in the order they subscribed.
  std::vector<Ref<IPropertyObserver<GameContextMessage>>> Observers() const {
    return _observers.ToVector();
  }

  /// Empty until the first load or answer. The versions then read as empty and 0.
  const Ref<GameContextMessage>& GetGameContextMessage() const override { return _gameContext; }
  std::string SystemDataVersion() const override;
  uint32_t GetChangeEventVersion() const;
  std::vector<Ref<GameContextCacheComponent>> CacheComponents() const override {
    return _cacheComponents.Values();
  }
  /// A version of the header, or else a model's record.
  GameContextValue GetPropertyValue(const std::string& name) const;
  Ref<ProtobufMessage> GetCachedMessage(const std::string& key) const;

  /// How an answer stands to the charges that the game awaits.
  struct AnswerOrigin {
    /// It left before a charge still awaited: its balances are from before that spend.
    bool leftBeforeACharge = false;
    /// What it brings for its own request alone, such as a round's deal: taken even when its
    /// user data is dropped as older than the game's.
    std::vector<std::string> itsOwnModels;
  };
  /// An answer without a game context changes nothing, whatever else it holds. One that left
  /// before the server charged what the game has spent since keeps the player's own data.
  void UpdateGameContext(const ResponseMessage& response, bool wasBootstrapped);
  void UpdateGameContext(const ResponseMessage& response, bool wasBootstrapped,
                         const AnswerOrigin& origin);
  /// `request`'s answer brings the server's charge of what the game spent as it sent it, as a
  /// round's start does, and `itsOwnModels` for it alone. Until that answer comes, or the request
  /// goes unanswered, any other answer left before the charge: its balances are those of before
  /// the spend, and are not taken.
  void AwaitTheChargeOf(const Ref<IAPIRequest>& request, std::vector<std::string> itsOwnModels) {
    _awaitedCharges.push_back({request, std::move(itsOwnModels)});
  }
  void UpdateUnconfirmedChangeEvents(const UnconfirmedChangeEvents& events) override {
    _unconfirmedChangeEvents = events;
  }
  void NotifyObservers();
  void HandleOnAdvancedToGame();
  /// Pairs keys and values by position, and skips what holds no known message. Any thread may ask.
  static Models DeserializeProtobufMessages(const std::vector<std::string>& modelKeys,
                                            const std::vector<std::vector<uint8_t>>& modelValues);

  /// Returns whether the header and every required record were there. With `useBootstrap`, the
  /// built-in data stands in when there is no header. A game that already plays on a state of its
  /// own keeps it when they weren't.
  bool TryLoadFromCache(bool useBootstrap);
  bool TryToBootstrap();
  static void SaveUserToOfflineCache();
  static void SaveAllDataToOfflineCache();
  static void SaveDeserializedPropertiesToOfflineCache(
      const GameContextData& deserializedProperties);
  /// Deletes the files and drops the header. The models keep their records.
  void ClearFullCache(bool userDataOnly);

  void DebugClearCache() { ClearFullCache(false); }
  void DebugSyncCache();

 private:
  class Unsubscriber;

  void HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                               const Ref<ResponseMessage>& response);
  void HandleAPIRequestError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void OnLevelFinishLoading(Scene& scene, LoadMode mode);
  void ClearObservers();

  void ReplaceHeader(Ref<GameContextMessage> header);
  /// Where `answered`'s answer stands. It and the requests that went without an answer are no
  /// longer awaited.
  AnswerOrigin TakeAnswerOrigin(const Ref<IAPIRequest>& answered);
  /// Whether the game runs on what it held before this answer, and has events since that the
  /// server hasn't confirmed: queued, or in a batch on its way.
  bool HoldsStateTheServerLacks() const;
  /// An answer of the same account behind what the device kept is one that lost the device's play.
  void SayIfTheAccountWentBack(const GameContextMessage& header, const Models& incoming) const;
  void LogInAgain(uint32_t localVersion);
  /// What an answer made for that answer alone, such as the server's notices, is never sent again:
  /// it is taken even from an answer whose user data is dropped.
  void KeepOneOffModels(const Models& incoming, const std::vector<std::string>& itsOwnModels);
  void PatchBootstrappedUserInfoFromServerData(const Ref<IUserInfoMessage>& receivedUserInfo);
  void ApplyPatches(const ResponseMessage& response, const Ref<GameContextMessage>& headerPatch,
                    Models& incoming);
  /// Whether the patch, and with it the model's removals, was applied.
  bool ApplyPatch(const std::string& key, const std::vector<uint8_t>* encodedPatch,
                  FunctionRef<PatchDescriptor()> descriptor, Models& incoming);
  /// `itsOwnModels` are taken even when the server's user data is not.
  void WriteNewGameData(const Models& incoming, bool shouldUseServerUserData,
                        const std::vector<std::string>& itsOwnModels = {});
  /// Hands the observer its current value. What it throws is logged as an error for that name.
  void TellObserver(IPropertyObserver<GameContextMessage>& observer, const std::string& name);
  /// A handler that throws is logged, and the other handlers and the answer's caller still hear.
  static void RaiseUpdated(QzEvent<const GameContextData&>& event, const GameContextData& changed);
  /// The step of TryLoadFromCache that reads the device's copy into the live context.
  /// `toldObservers` says whether the models have heard of what it read.
  bool LoadFromCache(bool useBootstrap, bool& toldObservers);
  /// Tells the observers of what the cache held. A model that throws as it reads its record loses
  /// that record and its file, as a damaged file would. False when that leaves the cache short.
  bool NotifyObserversOfCache();
  /// Whether the change events kept on the device go further than the kept models show.
  bool KeptEventsRunPastTheModels() const;
  bool DropCachedModel(const std::string& key, const Ref<IPropertyObserver<GameContextMessage>>&);

  /// The writer that `Init` installed, or one that keeps nothing until then.
  static IOfflineCacheWriter& OfflineCacheWriter();

  struct AwaitedCharge {
    Weak<IAPIRequest> request;
    std::vector<std::string> itsOwnModels;
  };

  // The fields of its design in their order, then its own.
  Ref<GameContextMessage> _gameContext;
  OrderedSet<Ref<IPropertyObserver<GameContextMessage>>> _observers;
  OrderedMap<std::string, Ref<GameContextCacheComponent>> _cacheComponents;
  // Made on first use, so they stand in any order among the statics and are there to raise from
  // the first call on.
  static inline Static<QzEvent<const GameContextData&>> _onGameContextUpdated;
  static inline Static<QzEvent<const GameContextData&>> _onGameContextUpdatedFromServer;
  std::shared_ptr<IProtobufCache<GameContextMessage>> _gameContextCache;
  static inline Static<Ref<IOfflineCacheWriter>> _offlineCacheWriter;

  UnconfirmedChangeEvents _unconfirmedChangeEvents;
  std::vector<AwaitedCharge> _awaitedCharges;
  /// The models hold a whole state: a full cache, the built-in data or a server's answer.
  bool _playsOnItsOwnState = false;
  Ref<ITarnAPI> _tarnAPI;
  Subscriptions _subscriptions;
  static inline Static<Multicast<void()>> _onClientAheadOfServer;
};

}  // namespace Tarnix::Core
