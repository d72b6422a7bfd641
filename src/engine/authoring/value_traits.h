#pragma once

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "base/ordered_map.h"
#include "engine/authoring/asset.h"
#include "engine/authoring/read_context.h"
#include "engine/authoring/type_info.h"

// The types that an authored field can have:
//   bool, numbers, std::string, StringKey, Color, Rect, vectors ([x, y], or one number for all)
//   an enum class with values from -1 to 30, by name in any spelling: `TopLeft`, `top-left`
//   Ref to a scene object, component or interface (a path or a template), or to an asset (a name)
//   Ref to any other registered class, written inline as {type: ClassName, ...}
//   std::vector, std::array, std::optional and OrderedMap of these
//   a struct with `static void Describe(Fields<T>&)`
//   a class with `void Read(const Data&, ReadContext&)`, and, if it holds references into the
//   tree, `void CopyFrom(const T&, const CloneMap&)`; one that also has `kChannels`, `Channels()`
//   and `SetChannels(Vector4)` can be driven by animations

namespace Tarnix {

/// The key of a text in the game's strings, checked when content is built.
struct StringKey {
  void Read(const Data& data, ReadContext& context);
  operator const std::string&() const { return key; }
  bool empty() const { return key.empty(); }

  std::string key;
};

template <class T>
const TypeInfo& TypeOf();
template <class T>
class Fields;

namespace Detail {

int64_t ReadInteger(const Data& data, ReadContext& context, int64_t min, int64_t max);
/// The number a text writes, when it is finite and a float holds it; none for anything else,
/// "nan" and "inf" among them.
std::optional<float> ParseFloatValue(std::string_view text);
/// A finite number no larger than `most` either way; anything else, "nan" and "inf" among them,
/// is a mistake and reads as 0.
double ReadReal(const Data& data, ReadContext& context,
                double most = std::numeric_limits<double>::max());
void ReadFloats(std::span<float> values, const Data& data, ReadContext& context);
int ReadEnum(std::span<const char* const> signatures, const Data& data, ReadContext& context);
Ref<Object> ReadReference(const WantedType& wanted, bool isAsset, const Data& data,
                          ReadContext& context);
/// The items of a list; anything else counts as a list of one.
std::span<const Data> ItemsOf(const Data& data);
bool ExpectMap(const Data& data, ReadContext& context);

inline constexpr int kFirstEnumValue = -1;

/// The compiler's signature of this function spells out the enumerator.
template <auto kValue>
constexpr const char* EnumSignature() {
  return __PRETTY_FUNCTION__;
}
template <class Enum, int... kIndex>
constexpr auto EnumSignatures(std::integer_sequence<int, kIndex...>) {
  return std::array{EnumSignature<static_cast<Enum>(kIndex + kFirstEnumValue)>()...};
}

template <class T>
concept Described = requires { &T::Describe; };

}  // namespace Detail

void ReadValue(bool& value, const Data& data, ReadContext& context);
void ReadValue(std::string& value, const Data& data, ReadContext& context);
void ReadValue(Color& value, const Data& data, ReadContext& context);
void ReadValue(Rect& value, const Data& data, ReadContext& context);
void ReadValue(Vector2Int& value, const Data& data, ReadContext& context);

template <int kLength>
void ReadValue(glm::vec<kLength, float>& value, const Data& data, ReadContext& context) {
  Detail::ReadFloats({&value.x, kLength}, data, context);
}

template <class T>
void ReadValue(T& value, const Data& data, ReadContext& context) {
  if constexpr (std::is_enum_v<T>) {
    static constexpr auto kNames = Detail::EnumSignatures<T>(std::make_integer_sequence<int, 32>());
    value = static_cast<T>(Detail::ReadEnum(kNames, data, context));
  } else if constexpr (std::is_integral_v<T>) {
    constexpr int64_t kMax = std::min<uint64_t>(std::numeric_limits<T>::max(), INT64_MAX);
    value = static_cast<T>(Detail::ReadInteger(data, context, std::numeric_limits<T>::min(), kMax));
  } else if constexpr (std::is_floating_point_v<T>) {
    value = static_cast<T>(Detail::ReadReal(data, context, std::numeric_limits<T>::max()));
  } else if constexpr (requires { value.Read(data, context); }) {
    value.Read(data, context);
  } else {
    static_assert(Detail::Described<T>, "This type cannot be authored; see value_traits.h.");
    TypeOf<T>().Read(static_cast<void*>(&value), data, context);
  }
}

template <class T>
void ReadValue(Ref<T>& value, const Data& data, ReadContext& context) {
  constexpr bool kIsAsset = std::is_base_of_v<Asset, T>;
  value = As<T>(Detail::ReadReference(WantedType::Of<T>(), kIsAsset, data, context));
}

template <class T>
void ReadValue(std::optional<T>& value, const Data& data, ReadContext& context) {
  ReadValue(value ? *value : value.emplace(T()), data, context);
}

template <class T>
void ReadValue(std::vector<T>& values, const Data& data, ReadContext& context) {
  values.clear();
  for (const Data& item : Detail::ItemsOf(data)) {
    T value{};
    ReadValue(value, item, context);
    values.push_back(std::move(value));
  }
}

template <class T, size_t kSize>
void ReadValue(std::array<T, kSize>& values, const Data& data, ReadContext& context) {
  const std::span<const Data> items = Detail::ItemsOf(data);
  if (items.size() != kSize) return context.Error(data, "the list has the wrong length");
  for (size_t i = 0; i < kSize; ++i) ReadValue(values[i], items[i], context);
}

template <class Key, class T>
void ReadValue(OrderedMap<Key, T>& values, const Data& data, ReadContext& context) {
  if (!Detail::ExpectMap(data, context)) return;
  values.Clear();
  for (const auto& [text, item] : data.entries) {
    Key key{};
    ReadValue(key, {.kind = Data::Kind::Scalar, .text = text, .file = item.file, .line = item.line},
              context);
    ReadValue(values[key], item, context);
  }
}

/// Copies an authored value into a clone, pointing its references at the clone's own objects.
template <class T>
void CopyValue(T& to, const T& from, const CloneMap& clones) {
  if constexpr (requires { to.CopyFrom(from, clones); }) {
    to.CopyFrom(from, clones);
  } else if constexpr (Detail::Described<T>) {
    if constexpr (std::is_copy_assignable_v<T>) to = from;
    TypeOf<T>().Copy(&to, &from, clones);
  } else {
    to = from;
  }
}

template <class T>
void CopyValue(Ref<T>& to, const Ref<T>& from, const CloneMap& clones) {
  if constexpr (std::is_base_of_v<Asset, T>) {
    to = from;
  } else {
    to = As<T>(clones.Map(from.Get()));
  }
}

template <class T>
void CopyValue(std::optional<T>& to, const std::optional<T>& from, const CloneMap& clones) {
  to.reset();
  if (from) CopyValue(to.emplace(T()), *from, clones);
}

template <class T>
  requires std::is_class_v<T>
void CopyValue(std::vector<T>& to, const std::vector<T>& from, const CloneMap& clones) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i], clones);
}

template <class T, size_t kSize>
void CopyValue(std::array<T, kSize>& to, const std::array<T, kSize>& from, const CloneMap& clones) {
  for (size_t i = 0; i < kSize; ++i) CopyValue(to[i], from[i], clones);
}

template <class Key, class T>
void CopyValue(OrderedMap<Key, T>& to, const OrderedMap<Key, T>& from, const CloneMap& clones) {
  to.Clear();
  for (const auto& [key, value] : from) CopyValue(to[key], value, clones);
}

namespace Detail {

template <class T>
constexpr ValueType MakeValueType() {
  ValueType type{
      .read = [](void* value, const Data& data,
                 ReadContext& context) { ReadValue(*static_cast<T*>(value), data, context); },
      .copy =
          [](void* to, const void* from, const CloneMap& clones) {
            CopyValue(*static_cast<T*>(to), *static_cast<const T*>(from), clones);
          }};
  if constexpr (std::is_arithmetic_v<T>) {
    type.channels = 1;
    type.getChannels = [](const void* value) { return Vector4(*static_cast<const T*>(value)); };
    type.setChannels = [](void* value, Vector4 channels) {
      *static_cast<T*>(value) = std::is_integral_v<T> ? RoundToInt(channels.x) : channels.x;
    };
  } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                       std::is_same_v<T, Vector4> || std::is_same_v<T, Color> ||
                       std::is_same_v<T, Rect>) {
    type.channels = sizeof(T) / sizeof(float);
    type.getChannels = [](const void* value) {
      Vector4 channels;
      std::memcpy(&channels.x, value, sizeof(T));
      return channels;
    };
    type.setChannels = [](void* value, Vector4 from) { std::memcpy(value, &from.x, sizeof(T)); };
  } else if constexpr (requires(T& ref, const T& constant) {
                         T::kChannels;
                         constant.Channels();
                         ref.SetChannels(Vector4());
                       }) {
    type.channels = T::kChannels;
    type.getChannels = [](const void* value) { return static_cast<const T*>(value)->Channels(); };
    type.setChannels = [](void* value, Vector4 from) { static_cast<T*>(value)->SetChannels(from); };
  } else if constexpr (requires(T ref) {
                         ref.Identity();
                         ref.Get();
                       }) {
    type.setObject = [](void* value, Object* object) {
      *static_cast<T*>(value) = dynamic_cast<decltype(T().Get())>(object);
    };
  }
  return type;
}

}  // namespace Detail

template <class T>
inline constexpr ValueType kValueType = Detail::MakeValueType<T>();

}  // namespace Tarnix
