#pragma once

#include <algorithm>
#include <vector>

#include "base/ordered_map.h"
#include "protocol/field_access.h"
#include "protocol/field_value.h"
#include "protocol/protobuf_message.h"
#include "protocol/spare_buffers.h"

namespace Tarnix {

/// Moves a map's entries to and from the two parallel lists that carry it on the wire.
namespace QzDictionaryExtensions {

/// A key that is already there keeps its place.
template <typename K, typename V>
void Update(OrderedMap<K, V>& map, const K& key, V value) {
  map[key] = std::move(value);
}

template <typename K, typename V>
void Update(OrderedMap<K, V>& map, const typename OrderedMap<K, V>::Entry& keyValuePair) {
  Update<K, V>(map, keyValuePair.first, keyValuePair.second);
}

template <typename K, typename V>
void CopyTo(const OrderedMap<K, V>& map, std::vector<K>& keys, std::vector<V>& values) {
  keys.clear();
  values.clear();
  for (const auto& [key, value] : map) {
    keys.push_back(key);
    values.push_back(value);
  }
}

/// Pairs by position and drops the surplus of the longer list. Of two equal keys the later wins.
template <typename K, typename V>
void CopyFrom(OrderedMap<K, V>& map, const std::vector<K>& keys, std::vector<V> values) {
  for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i) {
    Update<K, V>(map, keys[i], std::move(values[i]));
  }
}

}  // namespace QzDictionaryExtensions

/// A list that is a message, so that it can be a model of its own. Decoding replaces `values`.
template <typename T>
class ProtobufList : public ProtobufMessage {
 public:
  ~ProtobufList() override { Detail::KeepBuffers(values); }

  /// `size` default elements of T: zeros, or empty slots for records. `originalList` isn't used.
  FieldValues CreateNewListWithSize(int size, const FieldValues&) const override {
    FieldValues list;
    FieldValueOps::Member<std::vector<T>>::Get(std::vector<T>(static_cast<size_t>(size)), list);
    return list;
  }

  std::vector<T> values;

 protected:
  using ProtobufMessage::ProtobufMessage;
};

/// A map that travels as all its keys followed by all its values. Decoding replaces `data`; an
/// empty Ref among its values can't be encoded.
///
/// The two lists that carry the map, its keys and its values paired by position, are not kept
/// beside it: they exist only for the span of one encode or decode (the reader lends them from
/// its thread and takes them back), so that a record never holds its map three times over. The
/// one trace of that: a decode whose bytes carry only one of the two lists pairs it with the
/// other side as the map stands when the decode begins, the lists that an encode would write.
template <typename K, typename V>
class ProtobufDictionary : public ProtobufMessage {
 public:
  ~ProtobufDictionary() override { Detail::KeepBuffers(data); }

  /// Before an encode: hands every key to `putKey`, then every value to `putValue`, both in the
  /// map's order, so that element `i` of each belongs to one entry. Nothing is copied.
  template <typename PutKey, typename PutValue>
  void BeforeProtbufSerialize(PutKey&& putKey, PutValue&& putValue) const {
    for (const auto& [key, value] : data) putKey(key);
    for (const auto& [key, value] : data) putValue(value);
  }

  /// After a decode: `data` becomes the map that `keys` and `values` make, as
  /// QzDictionaryExtensions::CopyFrom pairs them (the surplus of the longer list dropped, the
  /// later of two equal keys winning), but with each key and value moved out of its list and each
  /// key hashed only when the map is first used.
  void AfterProtobufDeserialize(std::vector<K>& keys, std::vector<V>& values) {
    data.Clear();
    const size_t count = std::min(keys.size(), values.size());
    data.ReserveLater(count);
    for (size_t i = 0; i < count; ++i) {
      data.AssignLater(std::move(keys[i]), std::move(values[i]));
    }
  }

  /// For saving the record's state as the two lists: fills them from the map. The reader also
  /// calls it for the side of the map that a decode's bytes leave out.
  virtual void OnBeforeSerialize(std::vector<K>& keys, std::vector<V>& values) const {
    keys.clear();
    values.clear();
    BeforeProtbufSerialize([&](const K& key) { keys.push_back(key); },
                           [&](const V& value) { values.push_back(value); });
  }

  /// For loading the record's state from the two lists; the reader calls it at the end of every
  /// decode that met either list.
  virtual void OnAfterDeserialize(std::vector<K>& keys, std::vector<V>& values) {
    AfterProtobufDeserialize(keys, values);
  }

  /// Adds or replaces the patch's entries, each as a whole, and never removes one.
  void Patch(const ProtobufMessage* patchMessage, const PatchDescriptor&) override {
    if (patchMessage == nullptr) {
      return;
    }
    for (const auto& entry : static_cast<const ProtobufDictionary*>(patchMessage)->data) {
      QzDictionaryExtensions::Update<K, V>(data, entry);
    }
  }

  OrderedMap<K, V> data;

 protected:
  using ProtobufMessage::ProtobufMessage;
};

/// A dictionary whose readers need its pairs in the order they came, a repeated key at each of its
/// places: `keys` and `values` hold them, paired by position, and `data` is the map that they
/// make. Only a decoding fills the pairs; once `data` is changed in any other way (a patch, or
/// code that fills it) they no longer make it, and the map's own entries stand for them.
template <typename K, typename V>
class ProtobufDictionaryAsReceived : public ProtobufDictionary<K, V> {
 public:
  ~ProtobufDictionaryAsReceived() override {
    Detail::KeepBuffers(keys);
    Detail::KeepBuffers(values);
  }

  /// Calls `visit(key, value)` for each pair as received, or for each entry of the map when the
  /// pairs no longer make it.
  template <typename Visit>
  void ForEachPair(Visit&& visit) const {
    if (PairsMakeData()) {
      for (size_t i = 0; i < keys.size(); ++i) visit(keys[i], values[i]);
    } else {
      for (const auto& [key, value] : this->data) visit(key, value);
    }
  }

  std::vector<K> keys;
  std::vector<V> values;

 protected:
  using ProtobufDictionary<K, V>::ProtobufDictionary;

 private:
  bool PairsMakeData() const {
    if (keys.size() != values.size()) return false;
    OrderedMap<K, V> made;
    QzDictionaryExtensions::CopyFrom(made, keys, values);
    if (made.size() != this->data.size()) return false;
    for (const auto& [key, value] : this->data) {
      const V* pairedValue = made.Find(key);
      if (pairedValue == nullptr || !(*pairedValue == value)) return false;
    }
    return true;
  }
};

}  // namespace Tarnix
