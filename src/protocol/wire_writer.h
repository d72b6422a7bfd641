#pragma once

#include <concepts>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "protocol/message_type.h"
#include "protocol/wire_format.h"

namespace Tarnix {

/// The calling thread keeps none of the memory that its messages free for the ones that it makes
/// next: their objects' blocks, their texts' and lists' buffers, and a writer's buffer each go back
/// to the C library. A thread of the game keeps a few megabytes of each for its next login's
/// answer; so would each of a server's many threads, for good.
void KeepNoSpareMemory();

// The Put functions write where there is known to be room, and return the end of what they wrote.

uint8_t* PutLongVarint(uint8_t* out, uint64_t value);

inline uint8_t* PutVarint(uint8_t* out, uint64_t value) {
  if (value >= 0x4000) {
    return PutLongVarint(out, value);
  }
  if (value >= 0x80) {
    *out++ = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  *out = static_cast<uint8_t>(value);
  return out + 1;
}

/// A negative number takes ten bytes, whatever its width.
template <std::integral T>
uint8_t* PutField(uint8_t* out, uint32_t number, T value) {
  return PutVarint(PutVarint(out, MakeTag(number, WireType::Varint)), static_cast<uint64_t>(value));
}

template <std::floating_point T>
uint8_t* PutField(uint8_t* out, uint32_t number, T value) {
  out = PutVarint(out, MakeTag(number, sizeof(T) == 4 ? WireType::Fixed32 : WireType::Fixed64));
  std::memcpy(out, &value, sizeof(T));
  return out + sizeof(T);
}

/// One top-level encoding, driven by the generated writers. It makes a single pass: a sub-record's
/// length is filled in behind it. Whatever the wire can't carry is an EncodeError.
class WireWriter {
 public:
  WireWriter() = default;
  ~WireWriter();
  WireWriter(const WireWriter&) = delete;
  WireWriter& operator=(const WireWriter&) = delete;

  void WriteFieldsOf(const ProtobufMessage& record) { record.WriteFields(*this); }
  Bytes Output() const { return Bytes(_begin, _at); }

  /// Room for `count` calls of PutField, whose last result goes to EndNumbers.
  uint8_t* BeginNumbers(size_t count) { return Reserve(count * kMaxNumberFieldSize); }
  void EndNumbers(uint8_t* out) { _at = out; }

  template <typename T>
    requires std::is_arithmetic_v<T>
  void Write(uint32_t number, T value) {
    EndNumbers(PutField(BeginNumbers(1), number, value));
  }

  void Write(uint32_t number, const std::string& value);
  void Write(uint32_t number, const Bytes& value);
  /// A record of open type.
  void Write(uint32_t number, const Ref<ProtobufMessage>& value);

  template <typename T>
  void Write(uint32_t number, const Ref<T>& value) {
    if (value) {
      WriteRecord(number, *value.Get());
    }
  }

  template <typename T>
  void Write(uint32_t number, const std::optional<T>& value) {
    if (value) {
      Write(number, *value);
    }
  }

  template <typename Enum>
  void Write(uint32_t number, Enum value, const EnumType& type) {
    WriteEnum(number, static_cast<int32_t>(value), type);
  }

  /// This form is defined for the numbers, std::string and Bytes.
  template <typename T>
  void WriteEach(uint32_t number, const std::vector<T>& list);

  /// Leaves out the empty elements.
  template <typename T>
  void WriteEach(uint32_t number, const std::vector<Ref<T>>& list) {
    for (const Ref<T>& element : list) {
      Write(number, element);
    }
  }

  /// Refuses an empty element.
  template <typename T>
  void WriteEachPresent(uint32_t number, const std::vector<Ref<T>>& list) {
    for (const Ref<T>& element : list) {
      WritePresent(number, element);
    }
  }

  /// All the fields of a ProtobufDictionary. Leaving out an empty value would hand every later
  /// one to the wrong key, so it is refused.
  template <typename Dictionary>
  void WriteDictionary(const Dictionary& dictionary) {
    dictionary.BeforeProtbufSerialize([&](const auto& key) { Write(kKeyField, key); },
                                      [&](const auto& value) { WritePresent(kValueField, value); });
  }

  /// All the fields of a ProtobufDictionaryAsReceived, its pairs in their own order.
  template <typename Dictionary>
  void WriteDictionaryAsReceived(const Dictionary& dictionary) {
    dictionary.ForEachPair([&](const auto& key, const auto&) { Write(kKeyField, key); });
    dictionary.ForEachPair(
        [&](const auto&, const auto& value) { WritePresent(kValueField, value); });
  }

  /// A map field.
  template <typename K, typename V>
  void WriteEntries(uint32_t number, const OrderedMap<K, V>& map) {
    for (const auto& [key, value] : map) {
      const size_t start = BeginRecord(number);
      Write(kKeyField, key);
      Write(kValueField, value);
      EndRecord(start);
    }
  }

 private:
  // It writes the entries of map fields and the values of enums when they go on their own.
  friend class QzProtobufTypeModel;

  static constexpr size_t kMaxTagSize = 5;
  static constexpr size_t kMaxNumberFieldSize = kMaxTagSize + kMaxVarintSize;

  [[noreturn]] static void FailOnMissingRecord();

  template <typename T>
  void WritePresent(uint32_t number, const T& value) {
    Write(number, value);
  }

  template <typename T>
  void WritePresent(uint32_t number, const Ref<T>& value) {
    if (!value) {
      FailOnMissingRecord();
    }
    Write(number, value);
  }

  size_t Position() const { return static_cast<size_t>(_at - _begin); }

  uint8_t* Reserve(size_t size) {
    if (static_cast<size_t>(_end - _at) < size) [[unlikely]] {
      Grow(size);
    }
    return _at;
  }

  void Grow(size_t size);
  void WriteLengthDelimited(uint32_t number, const void* data, size_t size);
  void WriteEnum(uint32_t number, int32_t value, const EnumType& type);
  /// Returns where the record's fields start.
  size_t BeginRecord(uint32_t number);
  void EndRecord(size_t start);
  void WriteRecord(uint32_t number, const ProtobufMessage& record);
  void WriteDeepFields(const ProtobufMessage& record);

  uint8_t _firstBuffer[4096];  // most messages need no other
  std::unique_ptr<uint8_t[]> _grownBuffer;
  size_t _grownCapacity = 0;
  uint8_t* _begin = _firstBuffer;
  uint8_t* _at = _firstBuffer;
  uint8_t* _end = _firstBuffer + sizeof(_firstBuffer);
  int _depth = 0;
  std::vector<const ProtobufMessage*> _deepRecords;
  std::vector<const MessageType*> _namedTypes;
};

}  // namespace Tarnix
