#pragma once

#include <utility>
#include <vector>

#include "base/lists.h"
#include "base/multicast.h"

namespace Tarnix::Core {

enum class ListenerStackActionType { Push = 0, Pop = 1, Remove = 2 };

/// A stack that reports its changes. Where there is no item, it gives the default value.
template <class T>
class ListenerStack {
 public:
  /// Raised after the change, with the position that it concerned; 0 is the top.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(ListenerStackActionType, int)> OnStackChanged;

  /// Top first.
  const std::vector<T>& ItemList() const { return _stack; }
  T Peek() const { return _stack.empty() ? T{} : _stack.front(); }

  // These two report nothing. The last of the items ends on top.
  void Initialize(const std::vector<T>& items) { _stack.assign(items.rbegin(), items.rend()); }
  void Clear() { _stack.clear(); }

  void Push(T item) {
    _stack.insert(_stack.begin(), std::move(item));
    OnStackChanged(ListenerStackActionType::Push, 0);
  }

  T Pop() { return TakeOut(0, ListenerStackActionType::Pop); }
  T Remove(const T& item) {
    return TakeOut(IndexOf(_stack, item), ListenerStackActionType::Remove);
  }

 private:
  T TakeOut(int position, ListenerStackActionType action) {
    if (!IsIndexOf(_stack, position)) return T{};
    T item = std::move(_stack[position]);
    _stack.erase(_stack.begin() + position);
    OnStackChanged(action, position);
    return item;
  }

  std::vector<T> _stack;
};

}  // namespace Tarnix::Core
