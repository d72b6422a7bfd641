#pragma once

#include <optional>
#include <vector>

#include "base/build_config.h"
#include "client/context/user_info.h"
#include "core/collections/qz_linq.h"
#include "core/debug/method_trace.h"
#include "core/types/type_table.h"

namespace Tarnix::Core {

/// Lists the classes that have a `TypeRegistration`, for the debug menu. Outside debug builds only
/// testing users get an answer; for everybody else the lists are empty and nothing is kept, so a
/// player who becomes a tester later in the run still gets them. The table is complete before
/// `main`, so a list is made once, at the first call that may have it, and kept.
class TypeUtils {
 public:
  using TypeList = std::vector<const RegisteredType*>;

  static inline const TypeList kEmptyTypeArray;
  /// How many times a refused caller is scolded. The scolding is silent, so nothing counts it.
  static constexpr int kScoldAmount = 100;

  /// True when listing is refused.
  static bool ScoldDeveloperIfNotDebugOrTesting() {
    if (kDebugBuild) return false;
    if (UserInfo::Instance()->IsTestingUser()) return false;
    for (int pass = 0; pass < kScoldAmount; ++pass) QzDebug::LogMethod();
    return true;
  }

  static const TypeList& AllAssemblyTypes() {
    if (ScoldDeveloperIfNotDebugOrTesting()) return kEmptyTypeArray;
    if (!_allAssemblyTypes) _allAssemblyTypes = TypeTable::All();
    return *_allAssemblyTypes;
  }

  /// The concrete classes that are a `T`, `T` itself among them when it is one. This list and its
  /// cache would be a class template `TypeUtils<T>` of their own, but a class and a class template
  /// can't share a name in C++, so they are templates inside this class, one cache per `T` still.
  template <class T>
  static const TypeList& ImplementationTypes() {
    if (ScoldDeveloperIfNotDebugOrTesting()) return kEmptyTypeArray;
    std::optional<TypeList>& implementationTypes = _implementationTypes<T>;
    if (!implementationTypes) {
      implementationTypes = QzLinq::ToArray(
          QzLinq::GetWhereEnumerable(AllAssemblyTypes(), [](const RegisteredType* type) {
            return !type->isAbstract && TypeExtensions::ImplementsInterface(type->id, typeid(T));
          }));
    }
    return *implementationTypes;
  }

 private:
  static inline std::optional<TypeList> _allAssemblyTypes;
  template <class T>
  static inline std::optional<TypeList> _implementationTypes;
};

}  // namespace Tarnix::Core
