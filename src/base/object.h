#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/errors.h"

namespace Tarnix {

class Object;

/// When an object is deleted.
enum class Lifetime : uint8_t {
  EndOfFrame,  ///< At the end of the frame in which its last `Ref` went.
  Immediate,   ///< As soon as its last `Ref` goes, on any thread. For wire messages.
  Owned,       ///< When its owner (the scene, or the stack) says so, whoever still refers to it.
};

namespace Detail {

struct Slab;

/// The counts of one object. It heads the object's allocation and outlives the object for as long
/// as anything refers to it, which is how a reference knows that its object is gone.
struct alignas(16) Cell {
  std::atomic<int32_t> strong{1};
  std::atomic<int32_t> weak{1};  // the strong references together count as one
  Object* object = nullptr;      // null once references must read as empty
  Slab* slab = nullptr;          // that the cell and its object were carved from, if any
  uint32_t size = 0;             // of the object that follows
  Lifetime lifetime = Lifetime::EndOfFrame;
  bool queued = false;
};
static_assert(sizeof(Cell) == 32);

void Retain(Cell* cell) noexcept;
void Release(Cell* cell) noexcept;
void RetainWeak(Cell* cell) noexcept;
void ReleaseWeak(Cell* cell) noexcept;

/// The memory for one `New`. It hands its cell to the `Object` constructor that runs inside it.
class Allocation {
 public:
  explicit Allocation(size_t size);
  ~Allocation();
  Allocation(const Allocation&) = delete;
  Allocation& operator=(const Allocation&) = delete;

  void* Memory() const { return _cell + 1; }
  Cell* Commit() { return std::exchange(_cell, nullptr); }

 private:
  Cell* _cell;
  Cell* _outer;
};

[[noreturn]] void ThrowInvalidCast(const std::type_info& from, const std::type_info& to);

}  // namespace Detail

/// Base of everything with an identity. Interfaces, and classes that implement any, derive from
/// it virtually. Make one with `New`; a local variable works too, and references to it read as
/// empty once it leaves its scope.
class Object {
 public:
  virtual ~Object();

  /// The dotted name of the object's class, unless the class has something better to say.
  virtual std::string ToString() const;

  Detail::Cell* Identity() const { return _cell; }

 protected:
  explicit Object(Lifetime lifetime = Lifetime::EndOfFrame);
  /// A copy is another object: it gets an identity of its own.
  Object(const Object& other);
  Object& operator=(const Object&) { return *this; }

 private:
  Detail::Cell* _cell;
};

/// Keeps an object alive. It can be made from `this`, and held, copied and tested with `T` only
/// forward-declared. Using an empty one throws `NullReferenceError`. One whose component or scene
/// object was destroyed reads as empty but keeps its identity, so it still finds its map entry.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(U* object) : Ref(object, object ? object->Identity() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get(), other.Identity()) {}
  Ref(const Ref& other) : Ref(other._object, other._cell) {}
  Ref(Ref&& other) noexcept : _object(other._object), _cell(other._cell) { other._cell = nullptr; }
  ~Ref() {
    if (_cell) Detail::Release(_cell);
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(_object, other._object);
    std::swap(_cell, other._cell);
    return *this;
  }

  /// The object, or null when empty.
  T* Get() const { return _cell && _cell->object ? _object : nullptr; }
  T* operator->() const {
    if (!_cell || !_cell->object) ThrowNullReference();
    return _object;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return _cell && _cell->object; }

  Detail::Cell* Identity() const { return _cell; }

  bool operator==(std::nullptr_t) const { return !*this; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return _cell == other.Identity();
  }
  template <class U>
  bool operator==(const U* other) const {
    return other ? _cell == other->Identity() : !*this;
  }

 private:
  template <class U, class... Args>
  friend Ref<U> New(Args&&... args);

  Ref(T* object, Detail::Cell* cell) : _object(object), _cell(cell) {
    if (_cell) Detail::Retain(_cell);
  }

  template <class U>
  friend class Weak;

  T* _object = nullptr;
  Detail::Cell* _cell = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

/// Refers to an object without keeping it alive: a plain object's pointer back to its owner.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Weak(U* object) : Weak(object, object ? object->Identity() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Weak(const Ref<U>& ref) : Weak(ref.Get(), ref.Identity()) {}
  Weak(const Weak& other) : Weak(other._object, other._cell) {}
  ~Weak() {
    if (_cell) Detail::ReleaseWeak(_cell);
  }

  Weak& operator=(Weak other) noexcept {
    std::swap(_object, other._object);
    std::swap(_cell, other._cell);
    return *this;
  }

  T* Get() const { return _cell && _cell->object ? _object : nullptr; }
  T* operator->() const {
    if (!*this) ThrowNullReference();
    return _object;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return _cell && _cell->object; }
  Ref<T> Lock() const { return *this ? Ref<T>(_object, _cell) : nullptr; }

  Detail::Cell* Identity() const { return _cell; }
  bool operator==(const Weak& other) const { return _cell == other._cell; }

 private:
  Weak(T* object, Detail::Cell* cell) : _object(object), _cell(cell) {
    if (_cell) Detail::RetainWeak(_cell);
  }

  T* _object = nullptr;
  Detail::Cell* _cell = nullptr;
};

/// Makes an object, in one allocation with its counts.
template <class T, class... Args>
Ref<T> New(Args&&... args) {
  static_assert(std::is_base_of_v<Object, T> && alignof(T) <= alignof(Detail::Cell));
  Detail::Allocation allocation(sizeof(T));
  Ref<T> ref;
  ref._object = ::new (allocation.Memory()) T(std::forward<Args>(args)...);
  ref._cell = allocation.Commit();
  return ref;
}

/// The object as a `T`, or empty when it is not one.
template <class T, class U>
Ref<T> As(U* object) {
  return dynamic_cast<T*>(object);
}
template <class T, class U>
Ref<T> As(const Ref<U>& ref) {
  return dynamic_cast<T*>(ref.Get());
}

template <class T, class U>
bool Is(const U* object) {
  return dynamic_cast<const T*>(object) != nullptr;
}
template <class T, class U>
bool Is(const Ref<U>& ref) {
  return Is<T>(ref.Get());
}

/// The object as a `T`. Empty stays empty; an object of another class throws `InvalidCastError`.
template <class T, class U>
Ref<T> Cast(U* object) {
  T* cast = dynamic_cast<T*>(object);
  if (object && !cast) Detail::ThrowInvalidCast(typeid(*object), typeid(T));
  return cast;
}
template <class T, class U>
Ref<T> Cast(const Ref<U>& ref) {
  return Cast<T>(ref.Get());
}

/// Deletes the objects of this thread whose last `Ref` has gone. The engine calls it when a frame
/// ends; returns whether there were any.
bool CollectReleasedObjects();

/// How many objects exist, wire messages aside. For finding leaks.
int64_t LiveObjectCount();

/// What the owner of `Lifetime::Owned` objects can do. Only the scene uses it.
namespace Ownership {
/// From now on only `Delete` ends the object.
void Take(Object& object);
/// Makes every reference to the object read as empty.
void Expire(Object& object);
void Delete(Object& object);
}  // namespace Ownership

}  // namespace Tarnix

template <class T>
struct std::hash<Tarnix::Ref<T>> {
  size_t operator()(const Tarnix::Ref<T>& ref) const noexcept {
    return reinterpret_cast<size_t>(ref.Identity());
  }
};
