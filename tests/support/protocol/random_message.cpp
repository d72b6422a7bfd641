/*
 * Builds a message of a given type and fills it with values drawn from one seeded generator.
 * Filler recurses: Make creates a record, Fill walks its fields, Values and Value draw what goes
 * in, and Value calls Make again for nested records. All draws share one sequence, so adding,
 * removing or reordering a draw changes every message that follows for the same seed.
 */
#include "tests/support/protocol/random_message.h"

#include <random>

#include "protocol/field_value.h"
#include "protocol/type_model.h"

namespace Tarnix::Testing {
namespace {

// Records at depths 0, 1 and 2 are filled. One at depth 3 is still made but stays as its
// constructor left it, which ends the recursion for types that contain themselves.
constexpr int kMaxDepth = 2;

class Filler {
 public:
  explicit Filler(uint32_t seed) : _random(seed), _fillsEverything(seed == 0) {}

  Ref<ProtobufMessage> Make(const MessageType& type, int depth) {
    Ref<ProtobufMessage> message = type.make();
    Fill(*message, depth);
    return message;
  }

 private:
  void Fill(ProtobufMessage& message, int depth) {
    const std::span<const MetaFieldInfo> fields = message.MetaType().fields;
    for (size_t i = 0; i < fields.size() && depth <= kMaxDepth; ++i) {
      // Leaves out about a quarter of the fields. Seed 0 skips the draw as well as the omission.
      if (!_fillsEverything && Below(4) == 0) {
        continue;
      }
      // A reader merges into the sub-records that the constructor made, so they are kept.
      const FieldValues held = message.GetValueForField(i);
      if (fields[i].HoldsRecords() && fields[i].shape == FieldShape::Single && !held.empty()) {
        Fill(*held.front().Get<Ref<ProtobufMessage>>(), depth + 1);
      } else {
        message.SetValueForField(i, Values(fields[i], depth));
      }
    }
  }

  // The limit must not be zero. The plain remainder gives the same result with any standard
  // library, which the standard distributions don't promise.
  uint64_t Below(uint64_t limit) { return _random() % limit; }

  /// Numbers of every length, and their complements, which are negative or huge.
  uint64_t Bits() {
    const uint64_t bits = _random();
    // The shift is 0 to 63, never the undefined 64. A shift of 60 leaves 4 bits, so 0 to 15; the
    // complement of 5, read as signed, is -6.
    const uint64_t shortened = Below(5) == 0 ? 0 : bits >> Below(64);
    return Below(4) == 0 ? ~shortened : shortened;
  }

  std::string Text() {
    std::string text;
    // Counts characters, not bytes: "é" takes two in UTF-8. The long text passes 127 bytes, where
    // a protobuf length prefix grows to a second byte.
    for (uint64_t length = Below(8) == 0 ? 130 : Below(12); length > 0; --length) {
      text += Below(10) == 0 ? "é" : std::string(1, static_cast<char>('a' + Below(26)));
    }
    return text;
  }

  FieldValues Values(const MetaFieldInfo& field, int depth) {
    FieldValues values;
    for (uint64_t count = field.shape == FieldShape::Single ? 1 : 1 + Below(3); count > 0;
         --count) {
      // A map's values go in as key, value, key, value, so two entries make four values.
      if (field.shape == FieldShape::Map) {
        values.push_back(Value(field, field.keyKind, depth));
      }
      values.push_back(Value(field, field.kind, depth));
    }
    return values;
  }

  FieldValue Value(const MetaFieldInfo& field, ValueKind kind, int depth) {
    switch (kind) {
      case ValueKind::Bool:
        return FieldValue(Below(2) == 0);
      case ValueKind::Int16:
      case ValueKind::Int32:
      case ValueKind::Int64:
        return FieldValue(static_cast<int64_t>(Bits()));
      case ValueKind::UInt32:
      case ValueKind::UInt64:
        return FieldValue(Bits());
      case ValueKind::Float:
      case ValueKind::Double:
        // Goes through the signed type first, so negative fractions occur too: 1500 becomes 1.5
        // and -6 becomes -0.006.
        return FieldValue(static_cast<double>(static_cast<int64_t>(Bits())) / 1000);
      case ValueKind::Enum:
        return FieldValue(int64_t{Pick(field.enumType->values).number});
      case ValueKind::String:
        return FieldValue(Text());
      case ValueKind::Bytes: {
        Bytes bytes(Below(6));
        std::ranges::generate(bytes, [this] { return static_cast<uint8_t>(_random()); });
        return FieldValue(bytes);
      }
      case ValueKind::Record:
        return FieldValue(Make(*field.recordType, depth + 1));
      case ValueKind::AnyRecord:
        break;
    }
    // Often the same type again, which then travels by its number.
    if (_lastOpenType == nullptr || Below(2) == 0) {
      _lastOpenType = Pick(ProtobufMessage::Model().RecordTypes());
    }
    return FieldValue(Make(*_lastOpenType, depth + 1));
  }

  template <typename T>
  const T& Pick(std::span<const T> choices) {
    // There must be at least one choice, or Below divides by zero.
    return choices[Below(choices.size())];
  }

  std::mt19937_64 _random;
  bool _fillsEverything;
  const MessageType* _lastOpenType = nullptr;
};

}  // namespace

Ref<ProtobufMessage> MakeRandomMessage(const MessageType& type, uint32_t seed) {
  return Filler(seed).Make(type, 0);
}

}  // namespace Tarnix::Testing
