#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"
#include "base/subscription.h"
#include "core/collections/registry.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/scene_change_resettable.h"

// A counter on the screen may lag behind the real number: a reward is granted at once, but shown
// only when its coins have flown in. The difference is the adjustment.

namespace Tarnix::Core {

template <class T>
class IDisplayValue : public virtual Object {
 public:
  virtual T GetActualValue() const = 0;
  virtual T GetDisplayValue() const = 0;
  /// Stops following the source and scene loads. It can still be read.
  virtual void Cleanup() = 0;
  virtual void ClearAdjustment() = 0;
  virtual void AdjustDisplayValue(T adjustment) = 0;
  /// The argument is true when the adjustment changed, and false when the actual value did.
  virtual QzEvent<bool>& OnValueChanged() = 0;
};

/// A source's change event, followed through a subscription, as a display value's registrar and
/// cleaner: `Register` follows it with the callback given, in place of any before, and `Clean`
/// stops following it with that callback. It follows nothing once it has gone.
class FollowedSource final : public Object {
 public:
  /// Has the source call the handler on each change, until the subscription it returns goes.
  using Follow = Delegate<Subscription(Delegate<void()>)>;

  explicit FollowedSource(Follow follow) : _follow(std::move(follow)) {}

  void Register(Delegate<void()> callback) {
    _following.Reset();
    _following = _follow(callback);
    _callback = std::move(callback);
  }
  void Clean(const Delegate<void()>& callback) {
    if (!(callback == _callback)) return;
    _following.Reset();
    _callback = {};
  }

 private:
  Follow _follow;
  Delegate<void()> _callback;
  Subscription _following;
};

/// A display value over any source. Every scene load clears its adjustment.
template <class T>
class DisplayValue final : public IDisplayValue<T>, public ISceneChangeResettable {
 public:
  /// Attaches the value's callback to its source, or detaches it again.
  using Attach = Delegate<void(Delegate<void()>)>;
  using Follow = FollowedSource::Follow;

  DisplayValue(Delegate<T()> getter, Delegate<T(T, T)> adder, Attach registrar, Attach cleaner)
      : _getter(std::move(getter)),
        _adder(std::move(adder)),
        _registrar(std::move(registrar)),
        _cleaner(std::move(cleaner)) {
    _registrar(ActualValueChanged());
    SceneChangeResettableManager::Register(this);
  }
  /// Over a source that a subscription follows.
  DisplayValue(Delegate<T()> getter, Delegate<T(T, T)> adder, Follow follow)
      : DisplayValue(std::move(getter), std::move(adder), New<FollowedSource>(std::move(follow))) {}

  T GetActualValue() const override { return _getter(); }
  T GetDisplayValue() const override { return _adder(GetActualValue(), _adjustmentValue); }
  QzEvent<bool>& OnValueChanged() override { return _onValueChanged; }

  void AdjustDisplayValue(T adjustment) override {
    SetAdjustment(_adder(_adjustmentValue, adjustment));
  }
  void ClearAdjustment() override { SetAdjustment(T{}); }
  void ResetOnSceneChange() override { ClearAdjustment(); }

  void Cleanup() override {
    _cleaner(ActualValueChanged());
    SceneChangeResettableManager::Unregister(this);
  }

 private:
  DisplayValue(Delegate<T()> getter, Delegate<T(T, T)> adder, const Ref<FollowedSource>& source)
      : DisplayValue(std::move(getter), std::move(adder), Bind(source, &FollowedSource::Register),
                     Bind(source, &FollowedSource::Clean)) {}

  /// The callback that the source calls, held weakly: the source never keeps the value alive.
  /// Each one made is equal to the others.
  Delegate<void()> ActualValueChanged() {
    return BindWeak(this, &DisplayValue::HandleActualValueChanged);
  }

  void SetAdjustment(T adjustment) {
    if (std::exchange(_adjustmentValue, adjustment) != adjustment) Announce(true);
  }

  void HandleActualValueChanged() { Announce(false); }

  // A counter that fails is reported, and neither the others nor the adjustments after this one
  // wait on it: a reward screen moves the counters of all of its rewards in one go.
  void Announce(bool adjusted) {
    _onValueChanged.InvokeEach(
        [](const std::exception& error) { Log::Exception(error, "a listener of a counter"); },
        adjusted);
  }

  QzEvent<bool> _onValueChanged;
  T _adjustmentValue{};
  Delegate<T()> _getter;
  Delegate<T(T, T)> _adder;
  Attach _registrar;
  Attach _cleaner;
};

/// Display values by key, in one table for each `T`; always name it, as in
/// `AdjustDisplayValue<int64_t>(kExpKey, -10)`. An unknown key is ignored, and reads as zero.
namespace DisplayValueRegistry {

inline constexpr char kCashKey[] = "SHARED_CASH";
inline constexpr char kFavorKey[] = "SHARED_FAVOR";
inline constexpr char kExpKey[] = "SHARED_EXP";

template <class T>
Ref<IDisplayValue<T>> Find(const std::string& valueKey) {
  return Registry<IDisplayValue<T>>::Instance()->NamedObject(valueKey);
}

/// Cleans up the value given, or else the registered one, and frees the key either way.
template <class T>
void UnregisterIDisplayValue(const std::string& valueKey,
                             Ref<IDisplayValue<T>> displayValue = nullptr) {
  if (!displayValue) displayValue = Find<T>(valueKey);
  if (displayValue) displayValue->Cleanup();
  Registry<IDisplayValue<T>>::Instance()->Unregister(valueKey);
}

/// Replaces what was registered under the key; its listeners are not carried over.
template <class T>
void RegisterIDisplayValue(const std::string& valueKey, Ref<IDisplayValue<T>> displayValue) {
  UnregisterIDisplayValue<T>(valueKey);
  Registry<IDisplayValue<T>>::Instance()->Register(valueKey, std::move(displayValue));
}

/// Hears the value's changes until the subscription goes, which is how a callback is unregistered;
/// nothing, while the key names no value.
template <class T>
Subscription RegisterOnValueChanged(const std::string& valueKey, Delegate<void(bool)> callback) {
  if (const auto value = Find<T>(valueKey))
    return value->OnValueChanged().Subscribe(std::move(callback));
  return {};
}

/// Stops `callback` hearing the value under the key, as the end of its subscription does; nothing,
/// while the key names no value. Handlers are equal when made from the same target and method, or
/// copied from one delegate.
template <class T>
void UnregisterOnValueChanged(const std::string& valueKey, const Delegate<void(bool)>& callback) {
  if (const auto value = Find<T>(valueKey)) value->OnValueChanged() -= callback;
}

template <class T>
T GetDisplayValue(const std::string& valueKey) {
  const auto value = Find<T>(valueKey);
  return value ? value->GetDisplayValue() : T{};
}

template <class T>
T GetActualValue(const std::string& valueKey) {
  const auto value = Find<T>(valueKey);
  return value ? value->GetActualValue() : T{};
}

template <class T>
void AdjustDisplayValue(const std::string& valueKey, std::type_identity_t<T> adjustment) {
  if (const auto value = Find<T>(valueKey)) value->AdjustDisplayValue(adjustment);
}

int64_t GetDisplayValueForCurrencyId(int currencyId);

}  // namespace DisplayValueRegistry

/// Registering the currencies themselves is in features/economy.
namespace DisplayValueRegistryExtensions {

/// A currency's display value is an `int64_t` one.
std::string GetKeyForCurrencyId(int currencyId);
void UnregisterDisplayValueForCurrencyId(int currencyId);

// Plain sums that stop at the ends of their type, rather than wrap: a balance is the server's and
// an adjustment a reward's, and a wrapped sum would show a fortune as a debt.
inline int AddInt(int left, int right) {
  return SaturateToInt(int64_t{left} + right);
}
inline int64_t AddLong(int64_t left, int64_t right) {
  return SaturatingAdd(left, right);
}

}  // namespace DisplayValueRegistryExtensions
}  // namespace Tarnix::Core
