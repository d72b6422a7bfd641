#pragma once

#include <exception>

#include "base/delegate.h"
#include "client/context/game_context_data.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix {
class GameContextMessage;
}

namespace Tarnix::Core {

/// Watches one named property of a `T`.
template <class T>
class IPropertyObserver : public virtual Object {
 public:
  virtual void OnCompleted() = 0;
  virtual void OnError(const std::exception& exception) = 0;
  virtual void OnNext(T& value, const GameContextValue& propertyValue) = 0;
  virtual std::string GetObservedProperty() const = 0;
};

template <class T>
class IPropertyObservable : public virtual Object {
 public:
  /// Disposing of the result unsubscribes; dropping it doesn't.
  virtual Ref<IDisposable> Subscribe(Ref<IPropertyObserver<T>> observer) = 0;
};

/// Turns the updates of one property of the game context into an event.
class GameContextObserver : public IPropertyObserver<GameContextMessage>, public IDisposable {
 public:
  /// Ends an earlier subscription, and starts one if there is a name and a provider.
  void Subscribe();

  // Its replaceable operations, in the order of their slots.
  void OnCompleted() override {}
  void OnError(const std::exception& exception) override;
  void OnNext(GameContextMessage& gameContext, const GameContextValue& propertyValue) override;
  std::string GetObservedProperty() const override { return propertyName; }
  void Dispose() override;

  /// Where each update goes: to the one that reads the property, whose throw refuses the record
  /// and so goes back to the controller, which drops it. A call, not an event: an event's listener
  /// that throws is logged and the raise goes on as if the record were taken. Until set it is
  /// empty, and a call of an empty one does nothing.
  Delegate<void(const std::string&, const GameContextValue&)> GameContextUpdated;
  std::string propertyName;
  /// The last one received.
  GameContextValue value = Ref<ProtobufMessage>();
  Weak<IPropertyObservable<GameContextMessage>> provider;

 private:
  Ref<IDisposable> _unsubscriber;
};

}  // namespace Tarnix::Core
