#include "client/context/game_context_model.h"

#include "base/log.h"
#include "base/type_name.h"
#include "client/context/game_context_controller.h"

namespace Tarnix::Core {
namespace {

/// The value's full name as the cast log writes it, alike with the model's: a message by its
/// full name on the wire.
std::string TypeNameOf(const GameContextValue& value) {
  if (std::holds_alternative<std::string>(value)) return FullTypeName(typeid(std::string));
  if (std::holds_alternative<uint32_t>(value)) return FullTypeName(typeid(uint32_t));
  const ProtobufMessage* message = std::get<Ref<ProtobufMessage>>(value).Get();
  return message ? message->GetSerializationKey() : "null";
}

}  // namespace

std::string FullTypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "string";
  if (type == typeid(uint32_t)) return "uint32";
  return TypeName(type);
}

void GameContextBinding::InitGameContextModel(IGameContextController& gcController) {
  Observe(gcController);
}

void GameContextBinding::InitGameContextModel(IGameContextController& gcController,
                                              std::string propertyName, CacheDataType cacheType,
                                              bool optional) {
  _propertyName = std::move(propertyName);
  _cacheType = cacheType;
  _optional = optional;
  Observe(gcController);
}

void GameContextBinding::Dispose() {
  StopObserving();
  HandleOnDispose();
}

GameContextBinding::~GameContextBinding() {
  StopObserving();
}

void GameContextBinding::StopObserving() {
  // The controller tells the observers of an update from a copy of its list, so an observer that
  // has left it may still be told: without its handler, what it hears goes no further.
  if (const Ref<GameContextObserver> observer = std::exchange(_observer, nullptr)) {
    observer->GameContextUpdated = nullptr;
    observer->Dispose();
  }
}

void GameContextBinding::Observe(IGameContextController& gcController) {
  // A model bound again, as at each start-up, hears each update once: from its latest binding.
  StopObserving();
  _observer = New<GameContextObserver>();
  _observer->propertyName = _propertyName;
  _observer->provider = &gcController;
  _observer->GameContextUpdated = BindWeak(this, &GameContextBinding::HandlePropertyUpdated);
  _observer->Subscribe();

  const auto cache = New<GameContextCacheComponent>(_cacheType, _optional);
  cache->Init(_propertyName);
  gcController.RegisterCacheLoader(cache);
}

void GameContextBinding::HandlePropertyUpdated(const std::string& propertyName,
                                               const GameContextValue& value) {
  if (propertyName != _propertyName) return;
  try {
    if (Accept(value)) return;
  } catch (const InvalidCastError&) {
    // A record within the message was of the wrong type, which is reported alike.
  }
  Log::Warning("Failed to cast type {0} to type: {1}", TypeNameOf(value), DataTypeName());
}

}  // namespace Tarnix::Core
