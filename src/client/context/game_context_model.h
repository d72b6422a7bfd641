#pragma once

#include <exception>
#include <optional>
#include <string>
#include <typeinfo>

#include "base/multicast.h"
#include "base/static.h"
#include "client/context/game_context_data.h"
#include "core/lifecycle/disposable.h"
#include "core/lifecycle/singleton.h"
#include "engine/scene/component.h"
#include "protocol/protobuf_message.h"

// A model holds the latest value of one property of the game context. There are three to derive
// from, each with `Data()`, `HasData()` and the hook `HandleDataUpdated(const Ref<T>&)`:
//
//     class RoomList final : public SharedModel<RoomListMessage, RoomList> {};       // plain
//     class Shop final : public GameContextModel<ShopMessage, Shop> {};              // component
//     Ref<GameContextModel<TipsMessage>> _tips = New<GameContextModel<TipsMessage>>();  // held
//
// A model loader binds each one at start-up:
//
//     RoomList::Instance()->InitGameContextModel(controller, "RoomList", CacheDataType::SDV,
//     false);

namespace Tarnix::Core {

class GameContextObserver;
class IGameContextController;

/// A model, or a manager that binds the models it holds.
class IGameContextModel : public virtual Object {
 public:
  virtual void InitGameContextModel(IGameContextController& gcController) = 0;
};

/// The part of a plain model that doesn't depend on its message type.
class GameContextBinding : public virtual IGameContextModel, public virtual IDisposable {
 public:
  const std::string& PropertyName() const { return _propertyName; }
  void SetPropertyName(std::string propertyName) { _propertyName = std::move(propertyName); }
  CacheDataType CacheType() const { return _cacheType; }
  void SetCacheType(CacheDataType cacheType) { _cacheType = cacheType; }
  /// Whether the offline cache is usable without this property.
  bool Optional() const { return _optional; }
  void SetOptional(bool optional) { _optional = optional; }

  /// Binding reads nothing: the data comes with the next update that delivers the property.
  void InitGameContextModel(IGameContextController& gcController) override;
  /// Doesn't call an override of the short form.
  void InitGameContextModel(IGameContextController& gcController, std::string propertyName,
                            CacheDataType cacheType, bool optional);

  /// Stops observing. The data stays.
  void Dispose() override;
  /// A model let go without being disposed stops observing with it.
  ~GameContextBinding() override;

 protected:
  virtual void HandleOnDispose() {}

 private:
  /// Stores the value and announces it; false when it is of another type.
  virtual bool Accept(const GameContextValue& value) = 0;
  /// The full name of the model's type, as the cast log writes it.
  virtual std::string DataTypeName() const = 0;

  void Observe(IGameContextController& gcController);
  void StopObserving();
  void HandlePropertyUpdated(const std::string& propertyName, const GameContextValue& value);

  Ref<GameContextObserver> _observer;
  std::string _propertyName;
  CacheDataType _cacheType = CacheDataType::System;
  bool _optional = false;
};

/// "string" and "uint32" for the two plain kinds of value; else the class's dotted full name.
std::string FullTypeName(const std::type_info& type);

template <class TData, class TSingleton = void>
class GameContextModel;

/// A plain model. `T` is a message class, an interface of messages, or `std::string`.
template <class T>
class GameContextModel<T, void> : public GameContextBinding {
  static constexpr bool kIsText = std::is_same_v<T, std::string>;

 public:
  using Value = std::conditional_t<kIsText, std::optional<std::string>, Ref<T>>;

  const Value& Data() const { return _data; }
  /// Doesn't call `HandleDataUpdated`.
  void SetData(Value data) { _data = std::move(data); }
  /// Virtual, unlike the model's other reads: a model whose message wraps another record (the
  /// user record, the shared constants) has data only once that inner record has come.
  virtual bool HasData() const { return static_cast<bool>(_data); }

 protected:
  /// `data` is `Data()` already, and may be empty.
  virtual void HandleDataUpdated(const Value& data) {}

 private:
  bool Accept(const GameContextValue& value) final {
    const auto* message = std::get_if<Ref<ProtobufMessage>>(&value);
    Value data;
    if constexpr (kIsText) {
      if (const auto* text = std::get_if<std::string>(&value)) data = *text;
    } else if (message) {
      data = As<T>(*message);
    }
    const bool isAbsent = message && !*message;
    if (!data && !isAbsent) return false;

    _data = data;
    HandleDataUpdated(data);
    return true;
  }

  std::string DataTypeName() const final {
    // A message by the name it goes by on the wire and in the caches, which is not its class's:
    // the classes share one namespace, the names keep their packages.
    if constexpr (requires { T::kType.fullName; }) {
      return std::string(T::kType.fullName);
    } else {
      return FullTypeName(typeid(T));
    }
  }

  Value _data;
};

/// What disposing a `SharedModel` does to its instance.
enum class AfterDispose {
  Forget,  ///< The next start-up makes a fresh one.
  Keep,    ///< The next start-up binds the same one again.
};

/// A plain model with one instance, which is made on first use. The instance is each model's own
/// `_instance`: a static member of this template is one per model class, so the making and the
/// forgetting at disposal, which every model does alike, are written once here.
template <class T, class Self, AfterDispose kAfterDispose = AfterDispose::Forget>
class SharedModel : public GameContextModel<T> {
 public:
  static Ref<Self> Instance() {
    if (!*_instance) *_instance = New<Self>();
    return *_instance;
  }
  static bool IsAvailable() { return *_instance && (*_instance)->HasData(); }

  /// Forgets the shared instance first: a model whose own disposal fails is not the next
  /// start-up's, with the last account's record in it.
  void Dispose() override {
    const Ref<Self> self = static_cast<Self*>(this);
    if (kAfterDispose == AfterDispose::Forget && *_instance == self) *_instance = nullptr;
    GameContextModel<T>::Dispose();
  }

 private:
  static inline Static<Ref<Self>> _instance;
};

/// A plain model that announces its updates, for whoever holds a model rather than being one.
template <class TProxiedData>
class GameContextModelDataProxy final : public GameContextModel<TProxiedData> {
 public:
  const Ref<TProxiedData>& ProxiedData() const { return this->Data(); }

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<TProxiedData>&)> DataUpdated;

 private:
  /// Every handler hears; the first refusal then goes on to the game context, as a plain model's
  /// does, so that a record that the model behind can't take is never counted as taken.
  void HandleDataUpdated(const Ref<TProxiedData>& data) override {
    std::exception_ptr refusal;
    DataUpdated.RaiseEach(
        [&](const std::exception&) {
          if (!refusal) refusal = std::current_exception();
        },
        data);
    if (refusal) std::rethrow_exception(refusal);
  }
};

/// A model that is a singleton component; `TSingleton` is the deriving class. A subclass that
/// overrides `OnDestroy` calls this one too.
template <class TData, class TSingleton>
class GameContextModel : public Behaviour, public virtual IGameContextModel {
 public:
  static Ref<TSingleton> Instance() { return Singleton<TSingleton>::Instance(); }
  static bool IsInstantiated() { return Singleton<TSingleton>::IsInstantiated(); }

  GameContextModel() { _gcModel->DataUpdated += Bind(this, &GameContextModel::HandleDataUpdated); }

  void InitGameContextModel(IGameContextController& gcController) override {
    _gcModel->InitGameContextModel(gcController);
  }
  void InitGameContextModel(IGameContextController& gcController, std::string propertyName,
                            CacheDataType cacheType, bool optional) {
    _gcModel->InitGameContextModel(gcController, std::move(propertyName), cacheType, optional);
  }
  void OnDestroy() override {
    _gcModel->Dispose();
    _gcModel->DataUpdated.Clear();
  }

  const Ref<TData>& Data() const { return _gcModel->Data(); }
  /// Doesn't call `HandleDataUpdated`.
  void SetData(Ref<TData> data) { _gcModel->SetData(std::move(data)); }
  virtual bool HasData() const { return _gcModel->HasData(); }

  const std::string& PropertyName() const { return _gcModel->PropertyName(); }
  void SetPropertyName(std::string name) { _gcModel->SetPropertyName(std::move(name)); }
  CacheDataType CacheType() const { return _gcModel->CacheType(); }
  void SetCacheType(CacheDataType cacheType) { _gcModel->SetCacheType(cacheType); }
  bool Optional() const { return _gcModel->Optional(); }
  void SetOptional(bool optional) { _gcModel->SetOptional(optional); }

 protected:
  /// `data` is `Data()` already, and may be empty.
  virtual void HandleDataUpdated(const Ref<TData>& data) {}

 private:
  // Made with the component rather than on its first use: the component hears the inner model's
  // updates from its construction on, and every one of its operations reads it.
  Ref<GameContextModelDataProxy<TData>> _gcModel = New<GameContextModelDataProxy<TData>>();
};

}  // namespace Tarnix::Core
