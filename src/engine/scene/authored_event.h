#pragma once

#include <vector>

#include "base/multicast.h"
#include "engine/authoring/type_info.h"

namespace Tarnix {

class Component;

/// The listeners that content gave an event. Content writes one, or a list of them:
///
///     onClick: OnCloseTapped               # the nearest component, here or above, that has it
///     onClick: Panel/Hint.Show             # a component of that object
///     onClick: {call: SetPage, with: 2}
///     onClick: {call: Hint.SetActive, with: false}   # every object has this one
class AuthoredListeners {
 public:
  void Read(const Data& data, ReadContext& context);
  void CopyFrom(const AuthoredListeners& other, const CloneMap& clones);

  /// A listener that was authored without `with` gets the event's own argument.
  void Call(const MethodArgument& argument = {}) const;
  size_t Count() const { return _listeners.size(); }
  void Clear() { _listeners.clear(); }
  /// Muted listeners are not called. A clone starts unmuted.
  bool IsMuted() const { return _muted; }
  void SetMuted(bool muted) { _muted = muted; }
  /// One listener, by its place in the content's list, is switched off or on again, apart from
  /// muting. An index past the end changes nothing. A clone starts with every listener on.
  void SetListenerEnabled(size_t index, bool enabled);
  bool IsListenerEnabled(size_t index) const;

 private:
  struct Listener {
    Ref<Object> target;
    const Method* method;
    MethodArgument argument;
    bool enabled = true;
  };

  void ReadOne(const Data& data, ReadContext& context);

  std::vector<Listener> _listeners;
  bool _muted = false;
};

/// An event of a component, such as a button's click. Authored listeners run first and are kept
/// apart from those added in code.
template <class... Args>
class AuthoredEvent {
 public:
  using Handler = Delegate<void(Args...)>;

  void operator+=(Handler handler) { _added += std::move(handler); }
  void operator-=(const Handler& handler) { _added -= handler; }
  /// Adds the handler until the returned subscription goes.
  Subscription Subscribe(Handler handler) { return _added.Subscribe(std::move(handler)); }
  /// Removes the listeners added in code.
  void RemoveAllListeners() { _added.Clear(); }
  /// How many listeners code has added, including those whose target has gone.
  size_t AddedCount() const { return _added.Size(); }

  void Invoke(Args... args) const {
    if constexpr (sizeof...(Args) == 1 && std::is_constructible_v<MethodArgument, Args...>) {
      _authored.Call(MethodArgument(args...));
    } else {
      _authored.Call();
    }
    _added(args...);
  }

  AuthoredListeners& Authored() { return _authored; }
  const AuthoredListeners& Authored() const { return _authored; }

  void Read(const Data& data, ReadContext& context) { _authored.Read(data, context); }
  void CopyFrom(const AuthoredEvent& other, const CloneMap& clones) {
    _authored.CopyFrom(other._authored, clones);
  }

 private:
  AuthoredListeners _authored;
  Multicast<void(Args...)> _added;
};

}  // namespace Tarnix
