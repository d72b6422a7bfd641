#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix {

struct Data;
class ReadContext;
struct WantedType;

/// From originals to their copies, while a tree is cloned.
class CloneMap {
 public:
  void Add(const Object& original, Object& copy) { _copies[&original] = &copy; }
  /// The copy of an object in the tree; a new copy of an object that was authored inline; any
  /// other object itself.
  Ref<Object> Map(Object* original) const;

 private:
  std::unordered_map<const Object*, Object*> _copies;
};

/// What the scene adds to references and clones, which it serves from a constant at namespace
/// scope (engine/scene/component.cpp): a clone shares a component rather than copying it, and a
/// reference to a scene object may mean one of its components.
struct SceneReferences {
  bool (*isComponent)(const Object& object) = nullptr;
  /// Its first component of the wanted class, or null; null for any other object.
  Object* (*componentOf)(Object& object, const WantedType& wanted) = nullptr;

  struct Served {
    explicit Served(SceneReferences references);
  };
};

/// What can be done with a value of one C++ type.
struct ValueType {
  void (*read)(void* value, const Data& data, ReadContext& context);
  void (*copy)(void* to, const void* from, const CloneMap& clones);
  // For bools, numbers, vectors and colours, which clips animate as up to four floats:
  int channels = 0;
  Vector4 (*getChannels)(const void* value) = nullptr;
  void (*setChannels)(void* value, Vector4 channels) = nullptr;
  // For references:
  void (*setObject)(void* value, Object* object) = nullptr;
};

/// What an authored listener, a clip or a named message passes to a method.
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

/// What fields and methods share: a name, and the way from a whole object to the member.
struct Member {
  using Pointer = std::array<std::byte, 2 * sizeof(void*)>;

  /// From the described class to the base that declares the member.
  void* DeclaringPart(void* whole) const;

  std::string_view name;
  Pointer pointer;
  std::vector<void* (*)(void*)> upcasts;
};

struct Field : Member {
  void* Address(void* whole) const { return locate(DeclaringPart(whole), pointer); }
  void* Address(Object& object) const { return Address(dynamic_cast<void*>(&object)); }

  bool required;
  const ValueType* type;
  void* (*locate)(void* part, const Pointer& pointer);
};

struct Method : Member {
  /// A method without a parameter ignores the argument.
  void Call(Object& object, const MethodArgument& argument = {}) const;

  void (*invoke)(void* part, const Pointer& pointer, const MethodArgument& argument);
};

/// The per-frame callbacks that a behaviour can have.
enum class FrameCallback { FixedStep, Frame, AfterAnimator, LateFrame };
inline constexpr int kFrameCallbackCount = 4;

/// What the engine knows of a class: its authored fields and the methods that content may call.
struct TypeInfo {
  /// A registered class, by its short or its dotted name.
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const std::type_info& type);
  static std::vector<const TypeInfo*> Registered();

  const Field* FindField(std::string_view fieldName) const;
  const Method* FindMethod(std::string_view methodName) const;
  /// Whether the class, or a base whose fields it inherits, was marked so in its `Describe`.
  bool HasAttribute(std::string_view attribute) const;

  /// Reads a map into the fields, reporting unknown and missing ones. `ignoredKey` is one that the
  /// caller has dealt with. A null value leaves its field alone.
  void Read(void* whole, const Data& data, ReadContext& context,
            std::string_view ignoredKey = {}) const;
  void Read(Object& object, const Data& data, ReadContext& context,
            std::string_view ignoredKey = {}) const {
    Read(dynamic_cast<void*>(&object), data, context, ignoredKey);
  }
  void Copy(void* to, const void* from, const CloneMap& clones) const;

  std::string name;  // without the namespace
  const std::type_info* type = nullptr;
  Ref<Object> (*create)() = nullptr;  // null for a struct or an abstract class
  std::vector<Field> fields;
  std::vector<Method> methods;
  std::vector<std::string> attributes;
  std::array<bool, kFrameCallbackCount> hasCallback = {};
};

/// A new object of the registered class of that short or dotted name, when that class can be
/// made and is a `T`; otherwise empty. Only classes that their .cpp registered can be made, so a
/// name that comes from data can make nothing else, and every registered class is linked in.
template <class T>
Ref<T> CreateRegistered(std::string_view name) {
  const TypeInfo* info = TypeInfo::Find(name);
  if (!info || !info->create) return nullptr;
  const Ref<Object> made = info->create();
  return As<T>(made);
}

/// Makes an object of a registered class from `{type: ClassName, field: ...}`, or from its name.
Ref<Object> ReadInlineObject(const Data& data, ReadContext& context);

}  // namespace Tarnix
