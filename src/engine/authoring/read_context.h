#pragma once

#include <string_view>
#include <typeinfo>

#include "base/object.h"
#include "engine/authoring/data.h"

namespace Tarnix {

class Asset;
class SceneObject;

/// The class that a reference field wants, without the template.
struct WantedType {
  const std::type_info& type;
  bool (*accepts)(Object& object);

  template <class T>
  static WantedType Of() {
    return {typeid(T), [](Object& object) { return dynamic_cast<T*>(&object) != nullptr; }};
  }
};

/// What reading a field needs from the loader. When fields are read, all objects and components of
/// the template exist already, though their own fields may be unread.
class ReadContext {
 public:
  virtual ~ReadContext() = default;

  /// Reports a mistake in the content. Reading goes on.
  virtual void Error(const Data& at, std::string_view message) = 0;

  /// The object whose component is being read; null while reading any other asset.
  virtual SceneObject* Owner() = 0;
  /// The scene object at a path, or else the template of that name. Reports when there is neither.
  virtual Ref<Object> FindObject(const Data& path) = 0;
  /// The asset of that name and class. Reports when there is none.
  virtual Ref<Asset> FindAsset(const Data& name, const WantedType& wanted) = 0;
  /// Reports a key that no strings file defines.
  virtual void CheckStringKey(const Data& key) = 0;
};

}  // namespace Tarnix
