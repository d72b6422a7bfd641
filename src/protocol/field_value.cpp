/*
 * Implements FieldValue's tests and the functions that store and fetch single values. AddPlain
 * widens a value to the alternative that Held picks, and PlainAt fetches that alternative and
 * narrows it again. The header only declares these two templates, so the macro instantiates them
 * here for each plain type; a member of a type not listed would fail to link.
 */
#include "protocol/field_value.h"

#include "base/format.h"
#include "protocol/field_access.h"

namespace Tarnix {
namespace {

/// The alternative of FieldValue that holds a T.
template <typename T>
using Held = std::conditional_t<
    std::is_same_v<T, bool> || !std::is_arithmetic_v<T>, T,
    std::conditional_t<std::is_floating_point_v<T>, double,
                       std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>>;

}  // namespace

bool FieldValue::IsZero() const {
  return std::visit(
      []<typename T>(const T& value) {
        // Covers bool, both integer alternatives and double, where -0.0 counts as zero too.
        if constexpr (std::is_arithmetic_v<T>) {
          return value == T();
        }
        return false;
      },
      _value);
}

bool FieldValue::IsEmptyText() const {
  const auto* text = std::get_if<std::string>(&_value);
  const auto* bytes = std::get_if<Bytes>(&_value);
  return (text != nullptr && text->empty()) || (bytes != nullptr && bytes->empty());
}

bool FieldValue::IsMissingRecord() const {
  const auto* record = std::get_if<Ref<ProtobufMessage>>(&_value);
  return record != nullptr && !*record;
}

FieldValue FieldValue::DefaultOfItsKind() const {
  // Naming the alternative keeps the type: an int64_t 7 becomes an int64_t 0, not a false or an
  // unsigned 0.
  return std::visit([]<typename T>(const T&) { return FieldValue(Variant(std::in_place_type<T>)); },
                    _value);
}

namespace FieldValueOps {

size_t Count(const FieldValues& values) {
  return values.size();
}

template <typename T>
void AddPlain(FieldValues& values, const T& value) {
  values.emplace_back(FieldValue::Variant(std::in_place_type<Held<T>>, value));
}

template <typename T>
T PlainAt(const FieldValues& values, size_t index) {
  // Get throws if the alternative differs, so a value stored as unsigned can't be read as signed.
  // The narrowing itself isn't checked: a held 70000 read as int16_t comes out as 4464. The index
  // must be below Count.
  return static_cast<T>(values[index].Get<Held<T>>());
}

void AddRecord(FieldValues& values, ProtobufMessage* record) {
  values.emplace_back(Ref<ProtobufMessage>(record));
}

ProtobufMessage* RecordAt(const FieldValues& values, size_t index, const MessageType* type) {
  ProtobufMessage* record = values[index].Get<Ref<ProtobufMessage>>().Get();
  // Types are compared by address, so only the very description object that the record returns
  // will match. A null record skips the check.
  if (record != nullptr && type != nullptr && &record->MetaType() != type) {
    throw ArgumentError(Format("Unexpected sub-type: {0}", record->MetaType().fullName));
  }
  return record;
}

#define TARNIX_PLAIN_FIELD_VALUE(T)               \
  template void AddPlain(FieldValues&, const T&); \
  template T PlainAt(const FieldValues&, size_t);

TARNIX_PLAIN_FIELD_VALUE(bool)
TARNIX_PLAIN_FIELD_VALUE(int16_t)
TARNIX_PLAIN_FIELD_VALUE(int32_t)
TARNIX_PLAIN_FIELD_VALUE(int64_t)
TARNIX_PLAIN_FIELD_VALUE(uint32_t)
TARNIX_PLAIN_FIELD_VALUE(uint64_t)
TARNIX_PLAIN_FIELD_VALUE(float)
TARNIX_PLAIN_FIELD_VALUE(double)
TARNIX_PLAIN_FIELD_VALUE(std::string)
TARNIX_PLAIN_FIELD_VALUE(Bytes)

#undef TARNIX_PLAIN_FIELD_VALUE

}  // namespace FieldValueOps
}  // namespace Tarnix
