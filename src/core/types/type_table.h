#pragma once

#include <any>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/object.h"
#include "base/type_name.h"

namespace Tarnix::Core {

/// What the program knows at run time about a class that registered itself.
struct RegisteredType {
  std::type_index id;
  std::string fullName;
  bool isAbstract = false;
  std::vector<std::type_index> bases;
  /// Markers of any type.
  std::vector<std::any> attributes;
  /// Null unless the class is an `Object` with a default constructor.
  Ref<Object> (*create)() = nullptr;
};

/// The registered classes. The table is filled before `main` and constant afterwards.
namespace TypeTable {

void Add(RegisteredType type);
/// Null for a class that didn't register.
const RegisteredType* Find(std::type_index id);
/// In order of name.
std::vector<const RegisteredType*> All();

}  // namespace TypeTable

/// Enters a class into the table, with the bases that it is to be found by and any markers. Bases
/// of bases count when those are registered too. Define one next to the class:
///
///     const TypeRegistration<AddCashItem, InGameDebugMenuItem> kType;
template <class T, class... Bases>
struct TypeRegistration {
  static_assert((std::is_base_of_v<Bases, T> && ...));

  template <class... Attributes>
  explicit TypeRegistration(Attributes... attributes) {
    RegisteredType type{typeid(T), TypeName<T>(), std::is_abstract_v<T>, {typeid(Bases)...}};
    (type.attributes.emplace_back(std::move(attributes)), ...);
    if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
      type.create = []() -> Ref<Object> { return New<T>(); };
    }
    TypeTable::Add(std::move(type));
  }
};

namespace TypeExtensions {

/// Also true for a base class, and for the class itself.
bool ImplementsInterface(std::type_index myType, std::type_index interfaceType);

/// The first marker of that type on the class or, failing that, on a base; else null.
template <class T>
const T* GetAttribute(std::type_index myType) {
  const RegisteredType* type = TypeTable::Find(myType);
  if (!type) return nullptr;

  for (const std::any& attribute : type->attributes) {
    if (const T* found = std::any_cast<T>(&attribute)) return found;
  }
  for (const std::type_index base : type->bases) {
    if (const T* inherited = GetAttribute<T>(base)) return inherited;
  }
  return nullptr;
}

}  // namespace TypeExtensions
}  // namespace Tarnix::Core
