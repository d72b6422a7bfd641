#pragma once

#include <vector>

#include "base/build_config.h"
#include "client/context/user_info.h"
#include "core/types/type_table.h"

/// Lists the classes that have a `TypeRegistration`, for the debug menu. Outside debug builds only
/// testing users get an answer; for everybody else the lists are empty. The table is complete
/// before `main`, so a list is made once, at the first call that may have it, and kept.
namespace Tarnix::Core::TypeUtils {

using TypeList = std::vector<const RegisteredType*>;

/// True when listing is refused.
inline bool ScoldDeveloperIfNotDebugOrTesting() {
  return !kDebugBuild && !UserInfo::Instance()->IsTestingUser();
}

inline const TypeList kEmptyTypeArray;

inline const TypeList& AllAssemblyTypes() {
  if (ScoldDeveloperIfNotDebugOrTesting()) return kEmptyTypeArray;
  static const TypeList allAssemblyTypes = TypeTable::All();
  return allAssemblyTypes;
}

/// The concrete classes that are a `T`.
template <class T>
const TypeList& ImplementationTypes() {
  if (ScoldDeveloperIfNotDebugOrTesting()) return kEmptyTypeArray;
  static const TypeList implementationTypes = [] {
    TypeList types = AllAssemblyTypes();
    std::erase_if(types, [](const RegisteredType* type) {
      return type->isAbstract || !TypeExtensions::ImplementsInterface(type->id, typeid(T));
    });
    return types;
  }();
  return implementationTypes;
}

}  // namespace Tarnix::Core::TypeUtils
