#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "engine/authoring/fields.h"

namespace Tarnix::Core {

/// An asset that is one authored list: `{type: ScriptableIntArray, data: [1, 2, 4]}`.
template <class T>
class ScriptableArray : public Asset {
 public:
  static void Describe(Fields<ScriptableArray>& fields) {
    fields.Optional("data", &ScriptableArray::Data);
  }

  std::vector<T> Data;
};

class ScriptableBoolArray final : public ScriptableArray<bool> {};
class ScriptableFloatArray final : public ScriptableArray<float> {};
class ScriptableIntArray final : public ScriptableArray<int> {};
class ScriptableStringArray final : public ScriptableArray<std::string> {};

/// A map that can be an authored field, which the ordinary one already can. It needs no `_keys` and
/// `_values` arrays beside it: the authored data reads maps as they are, and the map never copied
/// its entries into such arrays nor rebuilt them from them.
template <class TKey, class TValue>
using SerializableDictionary = OrderedMap<TKey, TValue>;

}  // namespace Tarnix::Core
