#pragma once

#include <algorithm>
#include <vector>

#include "base/ordered_map.h"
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

  std::vector<T> values;

 protected:
  using ProtobufMessage::ProtobufMessage;
};

/// A map that travels as all its keys followed by all its values. Decoding replaces `data`; an
/// empty Ref among its values can't be encoded.
template <typename K, typename V>
class ProtobufDictionary : public ProtobufMessage {
 public:
  ~ProtobufDictionary() override { Detail::KeepBuffers(data); }

  /// Adds or replaces the patch's entries, each as a whole, and never removes one.
  void Patch(const ProtobufMessage* patchMessage, const PatchDescriptor&) override {
    if (patchMessage == nullptr) {
      return;
    }
    for (const auto& [key, value] : static_cast<const ProtobufDictionary*>(patchMessage)->data) {
      QzDictionaryExtensions::Update<K, V>(data, key, value);
    }
  }

  OrderedMap<K, V> data;

 protected:
  using ProtobufMessage::ProtobufMessage;
};

}  // namespace Tarnix
