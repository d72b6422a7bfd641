/*
 * Converts a message's members to and from a flat list of FieldValues, and supplies the function
 * pointers that the field tables store. Get and Set receive an untyped pointer and hand it to
 * Member, whose specialization decides how many values a member becomes: at most one for a single
 * or optional member, one for each list element, two for each map entry. Add and At then treat
 * each value as a record, an enum or a plain value. A guarded member is written through CallSetter
 * instead, which builds the value first and passes it to the setter.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>

#include "base/ordered_map.h"
#include "protocol/message_type.h"

// What the generated field tables are made of. Hundreds of member types instantiate these
// templates, so everything that touches a FieldValue is compiled once, in field_value.cpp.

namespace Tarnix {
namespace FieldValueOps {

size_t Count(const FieldValues& values);

/// Defined for the numbers, std::string and Bytes.
template <typename T>
void AddPlain(FieldValues& values, const T& value);
template <typename T>
T PlainAt(const FieldValues& values, size_t index);

void AddRecord(FieldValues& values, ProtobufMessage* record);
/// Throws when the record isn't of `type`. A null `type` accepts any.
ProtobufMessage* RecordAt(const FieldValues& values, size_t index, const MessageType* type);

template <typename T>
constexpr bool kIsRecord = false;
template <typename T>
constexpr bool kIsRecord<Ref<T>> = true;

template <typename T>
void Add(FieldValues& values, const T& value) {
  if constexpr (kIsRecord<T>) {
    AddRecord(values, value.Get());
  } else if constexpr (std::is_enum_v<T>) {
    AddPlain(values, static_cast<int32_t>(value));
  } else {
    AddPlain(values, value);
  }
}

template <typename T>
T At(const FieldValues& values, size_t index) {
  // Ref<ProtobufMessage> accepts any record, so it is tested before kIsRecord, which it also
  // satisfies and which demands one exact type.
  if constexpr (std::is_same_v<T, Ref<ProtobufMessage>>) {
    return RecordAt(values, index, nullptr);
  } else if constexpr (kIsRecord<T>) {
    using Record = std::remove_pointer_t<decltype(std::declval<T>().Get())>;
    // The cast relies on RecordAt having thrown for a record of any other type; null passes
    // through.
    return static_cast<Record*>(RecordAt(values, index, &Record::kType));
  } else if constexpr (std::is_enum_v<T>) {
    // The number isn't checked against the enum's declared values, so an undeclared one is kept as
    // it is.
    return static_cast<T>(PlainAt<int32_t>(values, index));
  } else {
    return PlainAt<T>(values, index);
  }
}

template <typename T>
struct Member {
  static void Get(const T& member, FieldValues& values) {
    if constexpr (kIsRecord<T>) {
      // A null record adds nothing, while a number adds its value even when it is 0.
      if (!member) {
        return;
      }
    }
    Add(values, member);
  }

  static void Set(T& member, const FieldValues& values) {
    // No values means the field is absent, and resets the member rather than leaving its old
    // content.
    member = Count(values) > 0 ? At<T>(values, 0) : T();
  }
};

template <typename T>
struct Member<std::optional<T>> {
  static void Get(const std::optional<T>& member, FieldValues& values) {
    // An optional that holds 0 adds one value and an empty one adds none, which is how Set tells
    // them apart.
    if (member) {
      Add(values, *member);
    }
  }

  static void Set(std::optional<T>& member, const FieldValues& values) {
    member = Count(values) > 0 ? std::optional(At<T>(values, 0)) : std::nullopt;
  }
};

// The constraint leaves Bytes to the general Member, which stores it as one value and not as a
// list.
template <typename T>
  requires(!std::is_same_v<std::vector<T>, Bytes>)
struct Member<std::vector<T>> {
  static void Get(const std::vector<T>& member, FieldValues& values) {
    for (size_t i = 0; i < member.size(); ++i) {
      // A null record in a list is still added, so that the other elements keep their positions.
      Add<T>(values, member[i]);
    }
  }

  static void Set(std::vector<T>& member, const FieldValues& values) {
    member.clear();
    for (size_t i = 0; i < Count(values); ++i) {
      member.emplace_back(At<T>(values, i));
    }
  }
};

template <typename K, typename V>
struct Member<OrderedMap<K, V>> {
  static void Get(const OrderedMap<K, V>& member, FieldValues& values) {
    for (const auto& [key, value] : member) {
      Add(values, key);
      Add(values, value);
    }
  }

  static void Set(OrderedMap<K, V>& member, const FieldValues& values) {
    member.Clear();
    // Keys and values alternate: with five values the loop reads pairs at 0 and 2, then stops, and
    // the key left at 4 is dropped. Writing the test as i + 1 also avoids subtracting from an
    // unsigned count of 0.
    for (size_t i = 0; i + 1 < Count(values); i += 2) {
      const K key = At<K>(values, i);
      // When a key comes twice, the later value replaces the earlier.
      member[key] = At<V>(values, i + 1);
    }
  }
};

template <typename T>
void Get(const void* member, FieldValues& values) {
  // Nothing checks this cast: a table entry must pair a member's offset with the access for
  // exactly that member's type.
  Member<T>::Get(*static_cast<const T*>(member), values);
}

template <typename T>
void Set(void* member, const FieldValues& values) {
  Member<T>::Set(*static_cast<T*>(member), values);
}

template <typename Message, typename T>
void SetThrough(void (Message::*setter)(T), ProtobufMessage& message, const FieldValues& values) {
  T value{};
  Member<T>::Set(value, values);
  (static_cast<Message&>(message).*setter)(std::move(value));
}

}  // namespace FieldValueOps

template <typename T>
inline constexpr FieldAccess kFieldAccess{&FieldValueOps::Get<T>, &FieldValueOps::Set<T>};

// With the setter as a template argument, each one gets a plain function of its own, which fits
// the pointer in MetaFieldInfo.
template <auto kSetter>
void CallSetter(ProtobufMessage& message, const FieldValues& values) {
  FieldValueOps::SetThrough(kSetter, message, values);
}

template <typename T>
Ref<ProtobufMessage> MakeMessageOf() {
  return New<T>();
}

}  // namespace Tarnix
