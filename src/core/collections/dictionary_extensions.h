#pragma once

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "core/collections/list_extensions.h"

namespace Tarnix::Core {

/// Small operations on `OrderedMap`s. An "absent" key is an empty `Ref` or
/// optional.
namespace DictionaryExtensions {

template <class Map>
using KeyOf = std::remove_cvref_t<decltype(std::declval<Map&>().begin()->first)>;
template <class Map>
using ValueOf = std::remove_cvref_t<decltype(std::declval<Map&>().begin()->second)>;

using ListExtensions::IsAbsent;
using ListExtensions::IsEmpty;

namespace Detail {
template <class Value>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Object = T;
};
}  // namespace Detail

/// The stored value, or the value type's default. An absent key gives the default without a lookup.
template <class Map>
ValueOf<Map> GetValueOrDefault(const Map& dict, const KeyOf<Map>& key) {
  if (IsAbsent(key)) return {};
  return dict.GetOr(key, {});
}

/// The stored value, or `providedValue`. Unlike the form above it takes no absent key, as the
/// map's own add doesn't.
template <class Map>
ValueOf<Map> GetValueOrDefault(const Map& dict, const KeyOf<Map>& key, ValueOf<Map> providedValue) {
  if (IsAbsent(key)) throw ArgumentNullError("Dictionary.GetValueOrDefault(): key is null.");
  if (const auto* stored = dict.Find(key)) return *stored;
  return providedValue;
}

/// Calls the provider only for a key that isn't there, and stores its answer unless the key is
/// absent, which it neither looks up nor stores. Returns a copy: to change a stored plain value,
/// use the map's own `[]`.
template <class Map, class Provider>
ValueOf<Map> GetValueOrSet(Map& dictionary, const KeyOf<Map>& key, Provider valueProvider) {
  if (IsAbsent(key)) return valueProvider(key);
  if (const auto* stored = dictionary.Find(key)) return *stored;

  ValueOf<Map> value = valueProvider(key);
  dictionary[key] = value;
  return value;
}

/// The stored value, made first when there is none: a new object for a map of `Ref`s, a value
/// made with no arguments for any other.
template <class Map>
ValueOf<Map> GetValueOrCreateNew(Map& dict, const KeyOf<Map>& key) {
  return GetValueOrSet(dict, key, [](const auto&) {
    if constexpr (Detail::IsRef<ValueOf<Map>>::value) {
      return ValueOf<Map>(New<typename Detail::IsRef<ValueOf<Map>>::Object>());
    } else {
      return ValueOf<Map>{};
    }
  });
}

template <class Map>
void Update(Map& dictionary, const KeyOf<Map>& key, ValueOf<Map> value) {
  if (!IsAbsent(key)) dictionary[key] = std::move(value);
}

template <class Map>
void Update(Map& dictionary, const std::pair<KeyOf<Map>, ValueOf<Map>>& keyValuePair) {
  Update(dictionary, keyValuePair.first, keyValuePair.second);
}

/// Throws `ArgumentError` when the key is taken.
template <class Map>
void Add(Map& dictionary, const std::pair<KeyOf<Map>, ValueOf<Map>>& keyValuePair) {
  dictionary.Add(keyValuePair.first, keyValuePair.second);
}

template <class Map>
void AddValueToDictionaryList(Map& dictionary, const KeyOf<Map>& key,
                              typename ValueOf<Map>::value_type value) {
  dictionary[key].push_back(std::move(value));
}

/// Pairs keys with values for as long as both last.
template <class Map>
void CopyFrom(Map& dictionary, const std::vector<KeyOf<Map>>& keys,
              const std::vector<ValueOf<Map>>& values) {
  for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i) {
    Update(dictionary, keys[i], values[i]);
  }
}

/// Entries that only `dict1` has stay.
template <class Map, class Other>
void CopyFrom(Map& dict1, const Other& dict2) {
  for (const auto& [key, value] : dict2) dict1[key] = value;
}

template <class Map>
std::vector<KeyOf<Map>> ToKeyList(const Map& dictionary) {
  return dictionary.Keys();
}

template <class Map>
std::vector<ValueOf<Map>> ToValueList(const Map& dictionary) {
  return dictionary.Values();
}

template <class Map>
void CopyTo(const Map& dictionary, std::vector<KeyOf<Map>>& keys,
            std::vector<ValueOf<Map>>& values) {
  keys = ToKeyList(dictionary);
  values = ToValueList(dictionary);
}

}  // namespace DictionaryExtensions

namespace HashSetExtensions {

using ListExtensions::ElementOf;
using ListExtensions::IsEmpty;

/// The default value for an empty set.
template <class Set>
ElementOf<Set> First(const Set& set) {
  return set.empty() ? ElementOf<Set>{} : *set.begin();
}

/// True also when the set already held the element.
template <class Set>
bool AddIfNotNull(Set& set, const ElementOf<Set>& element) {
  if (ListExtensions::IsAbsent(element)) return false;
  set.Add(element);
  return true;
}

/// `collection` is a range, or a pointer, `Ref` or optional to one.
template <class Set, class Collection>
void UnionWithIfNotNull(Set& set, const Collection& collection) {
  if constexpr (requires { std::begin(collection); }) {
    for (const auto& element : collection) set.Add(element);
  } else if (collection) {
    UnionWithIfNotNull(set, *collection);
  }
}

}  // namespace HashSetExtensions

namespace QueueExtensions {

/// Unlike the other collections' test, it takes only a queue that is there.
template <class Queue>
bool IsEmpty(const Queue& queue) {
  return std::empty(queue);
}

}  // namespace QueueExtensions
}  // namespace Tarnix::Core
