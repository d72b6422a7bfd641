#pragma once

#include <atomic>

namespace Tarnix {
namespace Detail {

class StaticBase {
 public:
  constexpr StaticBase() = default;
  StaticBase(const StaticBase&) = delete;
  StaticBase& operator=(const StaticBase&) = delete;

  /// Whether the value has been made; asking doesn't make it.
  bool Exists() const { return _value.load(std::memory_order_acquire) != nullptr; }
  void Reset();

 protected:
  void* Create(void* (*make)(), void (*destroy)(void*));

  std::atomic<void*> _value = nullptr;

 private:
  void (*_destroy)(void*) = nullptr;
};

}  // namespace Detail

/// Process-wide state: value-initialised on first use, destroyed when the engine shuts down. Put
/// state that needs other starting values in a struct with member initialisers.
///
///     namespace { Static<Ref<ICurrencyManager>> manager; }
template <class T>
class Static : public Detail::StaticBase {
 public:
  T& operator*() {
    void* value = _value.load(std::memory_order_acquire);
    if (!value) {
      value =
          Create([]() -> void* { return new T(); }, [](void* old) { delete static_cast<T*>(old); });
    }
    return *static_cast<T*>(value);
  }
  T* operator->() { return &**this; }
};

/// Destroys every `Static`, newest first, and deletes the objects that this releases.
void DestroyStatics();

}  // namespace Tarnix
