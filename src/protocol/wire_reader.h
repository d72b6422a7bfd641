#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/message_type.h"
#include "protocol/protobuf_collections.h"
#include "protocol/spare_buffers.h"
#include "protocol/wire_format.h"

namespace Tarnix {

namespace Detail {

inline thread_local size_t tRecordsLeft = SIZE_MAX;

}  // namespace Detail

/// Bounds the records that the decodings on this thread make while it lives, for bytes from a
/// peer that could be mostly empty records, each costing far more to hold than to send: past the
/// bound a decoding is a DecodeError. Without one, a decoding makes as many as its bytes hold.
class RecordBudget {
 public:
  explicit RecordBudget(size_t records) : _outer(std::exchange(Detail::tRecordsLeft, records)) {}
  ~RecordBudget() { Detail::tRecordsLeft = _outer; }
  RecordBudget(const RecordBudget&) = delete;
  RecordBudget& operator=(const RecordBudget&) = delete;

 private:
  size_t _outer;
};

/// One top-level decoding, driven by the generated readers. Whatever the bytes, it stays inside
/// them, allocates only in proportion to them and nests to a fixed depth; anything wrong with
/// them is a DecodeError.
class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> input)
      : _at(input.data()), _end(input.data() + input.size()) {}

  /// Steps to the next field; false at the end of the current record.
  bool NextField() {
    if (_at == _end) {
      return false;
    }
    _tag = ReadVarint();
    if (_tag == _groupEndTag) [[unlikely]] {
      CloseGroup();
      return false;
    }
    return true;
  }

  uint64_t FieldNumber() const { return _tag >> 3; }
  void SkipField();

  // Each of these reads the field on which the reader stands into a member.

  void Read(int32_t& value) {
    if (AtSmallVarint()) [[likely]] {
      value = *_at++;
    } else {
      value = ReadInt32();
    }
  }

  void Read(bool& value);
  void Read(int16_t& value);
  void Read(int64_t& value);
  void Read(uint32_t& value);
  void Read(uint64_t& value);
  void Read(float& value);
  void Read(double& value);
  void Read(std::string& value);
  /// Appends.
  void Read(Bytes& value);
  /// A record of open type.
  void Read(Ref<ProtobufMessage>& value);
  /// The contents of a string, bytes or record field where they lie in the input, which must
  /// outlive every use of them.
  std::span<const uint8_t> ReadView();

  /// Merges into the record that is there.
  template <typename T>
  void Read(Ref<T>& value) {
    if (!value) {
      value = New<T>();
    }
    ReadRecord(*value.Get());
  }

  template <typename T>
  void Read(std::optional<T>& value) {
    Read(value ? *value : value.emplace());
  }

  template <typename Enum>
  void Read(Enum& value, const EnumType& type) {
    value = static_cast<Enum>(ReadEnum(type));
  }

  /// Reads the whole run of fields that have this one's number. This form is defined for the
  /// numbers, std::string and Bytes.
  template <typename T>
  void Append(std::vector<T>& list);

  template <typename T>
  void Append(std::vector<Ref<T>>& list) {
    if (list.empty()) {
      const size_t length = RunLength();
      Detail::SpareBuffers<std::vector<Ref<T>>>::Fit(list, length);
      list.reserve(length);
    }
    do {
      Ref<T> element;
      Read(element);
      list.emplace_back(std::move(element));
    } while (NextInRun());
  }

  template <typename T>
  void Replace(std::vector<T>& list) {
    list.clear();
    Append(list);
  }

  /// Reads all the fields of a ProtobufDictionary into two lists of its own, then has the
  /// dictionary make its map from them.
  template <typename K, typename V>
  void ReadDictionary(ProtobufDictionary<K, V>& dictionary);
  /// Reads all the fields of a ProtobufDictionaryAsReceived: `keys` and `values` keep the pairs
  /// as they came, and `data` gets the map that they make.
  template <typename K, typename V>
  void ReadDictionary(ProtobufDictionaryAsReceived<K, V>& dictionary);

  /// Reads one entry of a map field.
  template <typename K, typename V>
  void AddEntry(OrderedMap<K, V>& map);

 private:
  // It reads the entries of map fields and the values of enums when they come on their own.
  friend class QzProtobufTypeModel;

  /// Where the record around an open sub-record ends.
  struct Enclosing {
    const uint8_t* end;
    uint64_t groupEndTag;
  };

  [[noreturn]] static void Fail(const char* why);

  WireType CurrentWireType() const { return static_cast<WireType>(_tag & 7); }
  size_t Remaining() const { return static_cast<size_t>(_end - _at); }

  bool AtSmallVarint() const {
    return CurrentWireType() == WireType::Varint && _at != _end && *_at < 0x80;
  }

  uint64_t ReadVarint() {
    if (_at != _end && *_at < 0x80) [[likely]] {
      return *_at++;
    }
    if (Remaining() >= 2 && _at[1] < 0x80) {
      _at += 2;
      return (_at[-2] & 0x7F) | _at[-1] << 7;
    }
    return ReadLongVarint();
  }

  uint64_t ReadLongVarint();
  template <typename T>
  T ReadFixed();
  /// A number of any wire type; a 32-bit fixed one is widened as a `Fixed32`.
  template <typename Fixed32>
  uint64_t ReadInteger();
  int32_t ReadInt32();
  int32_t ReadEnum(const EnumType& type);
  std::span<const uint8_t> ReadLengthDelimited();
  template <typename T>
  void AppendPacked(std::vector<T>& list);
  template <typename T>
  void AppendUnpacked(std::vector<T>& list);

  /// Steps to the next field only if it has the current one's number.
  bool NextInRun() {
    if (_at == _end) return false;
    const uint8_t* start = _at;
    const uint64_t tag = ReadVarint();
    if (tag == _tag) return true;
    if (tag >> 3 != FieldNumber() || tag == _groupEndTag) {
      _at = start;
      return false;
    }
    _tag = tag;
    return true;
  }

  /// How many length-delimited fields with this tag follow each other, this one included, as far
  /// as the next 64 kB of the input tell: a longer run may have more.
  size_t RunLength();

  /// ReadDictionary for an empty dictionary of texts, into the entries of one that the thread
  /// dropped.
  void ReadTextDictionary(OrderedMap<std::string, std::string>& data);

  /// Reads the two lists of a dictionary, each as it came; false when the bytes hold neither.
  template <typename K, typename V>
  bool ReadPairs(const ProtobufDictionary<K, V>& dictionary, std::vector<K>& keys,
                 std::vector<V>& values);

  Enclosing BeginRecord();
  void EndRecord(Enclosing enclosing);
  void CloseGroup();
  void ReadRecord(ProtobufMessage& record);
  const MessageType& ReadTypeName();
  /// The value of a record of open type, through the model's dispatch by the type's key: into
  /// `value` when it holds one, else into a new record.
  void ReadDynamicValue(const MessageType& type, Ref<ProtobufMessage>& value);

  const uint8_t* _at;
  const uint8_t* _end;  // of the current record
  uint64_t _tag = 0;
  // Zero outside a group. No field has that tag, so one comparison finds both kinds of stop.
  uint64_t _groupEndTag = 0;
  int _depth = 0;
  size_t& _recordsLeft = Detail::tRecordsLeft;
  std::unordered_map<int32_t, const MessageType*> _typesByNumber;
};

namespace Detail {

/// A list lent by its thread for one reading and handed back empty, so that the lists that a
/// dictionary passes through on its way in are allocated once, not for each dictionary. Nested
/// readings borrow lists of their own.
template <typename T>
class ScratchList {
 public:
  ScratchList() {
    if (!Spares().empty()) {
      _list = std::move(Spares().back());
      Spares().pop_back();
    }
  }
  ~ScratchList() {
    _list.clear();
    if (_list.capacity() <= kLargest && Spares().size() < kMostSpares) {
      Spares().push_back(std::move(_list));
    }
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  std::vector<T>& operator*() { return _list; }

 private:
  static constexpr size_t kLargest = 64 * 1024;
  static constexpr size_t kMostSpares = 8;

  static std::vector<std::vector<T>>& Spares() {
    thread_local std::vector<std::vector<T>> spares;
    return spares;
  }

  std::vector<T> _list;
};

}  // namespace Detail

template <typename K, typename V>
bool WireReader::ReadPairs(const ProtobufDictionary<K, V>& dictionary, std::vector<K>& keys,
                           std::vector<V>& values) {
  bool touched = false;
  while (NextField()) {
    if (FieldNumber() != kKeyField && FieldNumber() != kValueField) {
      SkipField();
      continue;
    }
    if (!std::exchange(touched, true)) {
      // The side that the bytes leave out stays as it was.
      dictionary.OnBeforeSerialize(keys, values);
    }
    if (FieldNumber() == kKeyField) {
      Replace(keys);
    } else {
      Replace(values);
    }
  }
  return touched;
}

template <typename K, typename V>
void WireReader::ReadDictionary(ProtobufDictionary<K, V>& dictionary) {
  if constexpr (std::is_same_v<K, std::string> && std::is_same_v<V, std::string>) {
    // The largest maps that the game reads are of texts: an empty one is read straight into its
    // entries, the same map that the two lists would make, without the lists.
    if (dictionary.data.empty()) {
      ReadTextDictionary(dictionary.data);
      return;
    }
  }
  Detail::ScratchList<K> keyList;
  Detail::ScratchList<V> valueList;
  if (ReadPairs(dictionary, *keyList, *valueList)) {
    dictionary.OnAfterDeserialize(*keyList, *valueList);
  }
}

template <typename K, typename V>
void WireReader::ReadDictionary(ProtobufDictionaryAsReceived<K, V>& dictionary) {
  std::vector<K>& keys = dictionary.keys;
  std::vector<V>& values = dictionary.values;
  if (ReadPairs(dictionary, keys, values)) {
    // A key or value without its partner makes no pair.
    const size_t count = std::min(keys.size(), values.size());
    keys.resize(count);
    values.resize(count);
    dictionary.data.Clear();
    QzDictionaryExtensions::CopyFrom(dictionary.data, keys, values);
  }
}

template <typename K, typename V>
void WireReader::AddEntry(OrderedMap<K, V>& map) {
  std::optional<K> key;
  V value{};
  const Enclosing enclosing = BeginRecord();
  while (NextField()) {
    if (FieldNumber() == kKeyField) {
      Read(key);
    } else if (FieldNumber() == kValueField) {
      Read(value);
    } else {
      SkipField();
    }
  }
  EndRecord(enclosing);
  if (!key || !map.TryAdd(std::move(*key), std::move(value))) {
    Fail("A map entry has no key, or one that the map already holds");
  }
}

}  // namespace Tarnix
