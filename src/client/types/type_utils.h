#pragma once

#include <vector>

#include "base/build_config.h"
#include "client/context/user_info.h"
#include "core/types/type_table.h"

/// Lists the classes that have a `TypeRegistration`, for the debug menu. Outside debug builds only
/// testing users get an answer; for everybody else the lists are empty.
namespace Tarnix::Core::TypeUtils {

/// True when listing is refused.
inline bool ScoldDeveloperIfNotDebugOrTesting() {
  return !kDebugBuild && !UserInfo::Instance()->IsTestingUser();
}

inline std::vector<const RegisteredType*> AllAssemblyTypes() {
  if (ScoldDeveloperIfNotDebugOrTesting()) return {};
  return TypeTable::All();
}

/// The concrete classes that are a `T`.
template <class T>
std::vector<const RegisteredType*> ImplementationTypes() {
  std::vector<const RegisteredType*> types = AllAssemblyTypes();
  std::erase_if(types, [](const RegisteredType* type) {
    return type->isAbstract || !TypeExtensions::ImplementsInterface(type->id, typeid(T));
  });
  return types;
}

}  // namespace Tarnix::Core::TypeUtils
