#pragma once

#include <cstring>

#include "engine/authoring/value_traits.h"

namespace Tarnix {

class Behaviour;

namespace Detail {

void AddField(TypeInfo& info, std::string_view name, const Member::Pointer& pointer, bool required,
              const ValueType& type, void* (*locate)(void*, const Member::Pointer&));
void AddMethod(TypeInfo& info, std::string_view name, const Member::Pointer& pointer,
               void (*invoke)(void*, const Member::Pointer&, const MethodArgument&));
void AddBase(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*));
const TypeInfo& BuildType(const std::type_info& type, void (*build)(TypeInfo&));
bool RegisterType(const std::type_info& type, const TypeInfo& (*describe)());

double NumberOf(const MethodArgument& argument);
std::string TextOf(const MethodArgument& argument);
/// For a scene object, its first component of the wanted class will do.
Object* ObjectOf(const MethodArgument& argument, const WantedType& wanted);

template <class Pointer>
Member::Pointer Pack(Pointer pointer) {
  Member::Pointer bytes = {};
  std::memcpy(bytes.data(), &pointer, sizeof pointer);
  return bytes;
}

template <class Pointer>
Pointer Unpack(const Member::Pointer& bytes) {
  Pointer pointer;
  std::memcpy(&pointer, bytes.data(), sizeof pointer);
  return pointer;
}

template <class Value>
decltype(auto) ArgumentAs(const MethodArgument& argument) {
  if constexpr (std::is_arithmetic_v<Value>) {
    return static_cast<Value>(NumberOf(argument));
  } else if constexpr (std::is_enum_v<Value>) {
    return static_cast<Value>(TruncateToInt(NumberOf(argument)));
  } else if constexpr (std::is_convertible_v<std::string, Value>) {
    return TextOf(argument);
  } else if constexpr (std::is_base_of_v<Object, Value>) {
    return *As<Value>(ObjectOf(argument, WantedType::Of<Value>()));
  } else {
    using Target = std::remove_pointer_t<decltype(Value().Get())>;
    return As<Target>(ObjectOf(argument, WantedType::Of<Target>()));
  }
}

template <class Class, class Result, class Parameter>
Parameter ParameterOf(Result (Class::*)(Parameter));
template <class Class, class Result, class Parameter>
Parameter ParameterOf(Result (Class::*)(Parameter) const);

template <class Class>
Class* DescribedClass(void (*)(Fields<Class>&));

}  // namespace Detail

/// Where a class declares, once, what content may set and call. Only these fields are cloned.
///
///     void DeadlineBadge::Describe(Fields<DeadlineBadge>& fields) {
///       fields.Inherit<Badge>();
///       fields.Required("label", &DeadlineBadge::_label);
///       fields.Optional("warnBelow", &DeadlineBadge::_warnBelow);
///       fields.Method("OnTapped", &DeadlineBadge::OnTapped);
///     }
///     REGISTER_TYPE(DeadlineBadge);
///
/// A class without a `Describe` of its own has its base's. value_traits.h lists the field types.
template <class T>
class Fields {
 public:
  explicit Fields(TypeInfo& info) : _info(info) {}

  template <class Value, class Class>
  void Required(std::string_view name, Value Class::* member) {
    Add(name, member, true);
  }

  /// Content may leave it out; it then keeps the value that the class gave it.
  template <class Value, class Class>
  void Optional(std::string_view name, Value Class::* member) {
    Add(name, member, false);
  }
  /// One value of a member that the class keeps whole: a plain struct held by value, or a record
  /// held by `Ref` from the class's construction on:
  ///     fields.Optional("cellWidth", &Tray::_layout, &LayoutConfig::minWidth);
  ///     fields.Optional("environment", &Holder::fields, &Record::environment);
  template <class Value, class Outer, class Inner, class Class>
  void Optional(std::string_view name, Outer Class::* outer, Value Inner::* inner) {
    constexpr bool kHeldByRef = std::is_same_v<Outer, Ref<Inner>>;
    static_assert(kHeldByRef || std::is_same_v<Outer, Inner>);
    struct Path {
      Outer Class::* outer;
      Value Inner::* inner;
    };
    static_assert(sizeof(Path) <= sizeof(Member::Pointer));
    Detail::AddField(_info, name, Detail::Pack(Path{outer, inner}), false, kValueType<Value>,
                     [](void* part, const Member::Pointer& bytes) -> void* {
                       const auto path = Detail::Unpack<Path>(bytes);
                       auto& held = static_cast<T*>(part)->*path.outer;
                       if constexpr (kHeldByRef) {
                         return &((*held).*path.inner);
                       } else {
                         return &(held.*path.inner);
                       }
                     });
  }

  /// A method for listeners, clips and named messages. It takes nothing, or one bool, number,
  /// text or object.
  template <class Signature, class Class>
  void Method(std::string_view name, Signature Class::* method) {
    using Pointer = decltype(method);
    Detail::AddMethod(_info, name, Detail::Pack(method),
                      [](void* part, const Member::Pointer& bytes, const MethodArgument& argument) {
                        Class& self = *static_cast<T*>(part);
                        const auto pointer = Detail::Unpack<Pointer>(bytes);
                        if constexpr (std::is_invocable_v<Pointer, Class&>) {
                          (self.*pointer)();
                        } else {
                          using Value = std::decay_t<decltype(Detail::ParameterOf(pointer))>;
                          (self.*pointer)(Detail::ArgumentAs<Value>(argument));
                        }
                      });
  }

  /// Marks the class for code that looks classes up by name and asks what they are for, such as
  /// "ShouldAttachWhileBuilding". Classes that inherit this one's fields have it too.
  void Attribute(std::string_view attribute) { _info.attributes.emplace_back(attribute); }

  /// Takes over the fields and methods of a base class.
  template <class Base>
  void Inherit() {
    Detail::AddBase(_info, TypeOf<Base>(), [](void* whole) -> void* {
      return static_cast<Base*>(static_cast<T*>(whole));
    });
  }

 private:
  template <class Value, class Class>
  void Add(std::string_view name, Value Class::* member, bool required) {
    Detail::AddField(_info, name, Detail::Pack(member), required, kValueType<Value>,
                     [](void* part, const Member::Pointer& bytes) -> void* {
                       return &(static_cast<T*>(part)->*Detail::Unpack<Value Class::*>(bytes));
                     });
  }

  TypeInfo& _info;
};

namespace Detail {

// Whether `T` leaves a frame callback as `Behaviour` has it. One that `T` overrides, publicly or
// not, fails the test, as it should.
template <class T>
concept KeepsFixedStep = std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>;
template <class T>
concept KeepsFrame = std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
template <class T>
concept KeepsAfterAnimator = std::is_same_v<decltype(&T::OnAfterAnimator), void (Behaviour::*)()>;
template <class T>
concept KeepsLateFrame = std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>;

template <class T>
void BuildTypeInfo(TypeInfo& info) {
  Fields<T> fields(info);
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (!std::is_same_v<T, Behaviour>) fields.template Inherit<Behaviour>();
    info.hasCallback = {!KeepsFixedStep<T>, !KeepsFrame<T>, !KeepsAfterAnimator<T>,
                        !KeepsLateFrame<T>};
  }
  if constexpr (Described<T>) {
    using Class = std::remove_pointer_t<decltype(DescribedClass(&T::Describe))>;
    if constexpr (std::is_same_v<Class, T>) {
      T::Describe(fields);
    } else {
      fields.template Inherit<Class>();
    }
  }
  if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
    info.create = []() -> Ref<Object> { return New<T>(); };
  }
}

}  // namespace Detail

template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo& info = Detail::BuildType(typeid(T), &Detail::BuildTypeInfo<T>);
  return info;
}

}  // namespace Tarnix

/// Lets content name the class. It goes in the class's .cpp.
#define REGISTER_TYPE(Class)                              \
  [[maybe_unused]] static const bool kRegistered##Class = \
      ::Tarnix::Detail::RegisterType(typeid(Class), &::Tarnix::TypeOf<Class>)
