#pragma once

#include <string>
#include <typeinfo>

namespace Tarnix {

/// The dotted full name, such as "Tarnix.Core.UserInfo".
std::string TypeName(const std::type_info& type);
/// The name without its namespace, such as "UserInfo".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}
template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Tarnix
