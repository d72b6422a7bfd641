/*
 * Damages messages in place, drawing for each field whether to replace its values or, if it holds
 * records, to go down into them. Wrapped and encoded messages are decoded, spoilt and encoded
 * again, and keep their old bytes when that fails. SpoilReply treats the encoded parts of an
 * answer before the answer itself; SpoilMessage goes straight to the message. The random engine is
 * the caller's and advances with each call, so repeated calls spoil differently.
 */
#include "tests/support/protocol/spoiled_message.h"

#include <limits>

#include "protocol/field_value.h"
#include "protocol/message_type.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"

namespace Tarnix::Testing {
namespace {

// Bounds the recursion: a message nested deeper than this is left as it is.
constexpr int kMaxDepth = 8;

// Turns the exception that Get throws for another type into a null pointer, so callers can test
// types in turn. The pointer leads into the value and lasts no longer than it does.
template <class T>
const T* Holding(const FieldValue& value) {
  try {
    return &value.Get<T>();
  } catch (const ArgumentError&) {
    return nullptr;
  }
}

class Spoiler {
 public:
  Spoiler(std::mt19937_64& random, double share) : _random(random), _share(share) {}

  void Spoil(ProtobufMessage& message, int depth) {
    if (depth > kMaxDepth) return;
    // Must come before the field walk: for a wrapper only the message inside is spoilt, and its
    // own fields aren't drawn.
    if (auto* wrapped = dynamic_cast<SelfDescribingProtobufMessage*>(&message)) {
      return SpoilWrapped(*wrapped, depth);
    }
    const std::span<const MetaFieldInfo> fields = message.MetaType().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      FieldValues values = message.GetValueForField(i);
      // The draw lies in [0, 1), so a share of 0 touches nothing and a share of 1 replaces every
      // field at this level without going deeper.
      if (Chance() < _share) {
        ++spoiled;
        message.SetValueForField(i, Spoilt(fields[i], std::move(values)));
        continue;
      }
      if (!fields[i].HoldsRecords()) continue;
      for (const FieldValue& value : values) {
        // Nothing is written back afterwards, which relies on the value holding the record itself
        // by Ref and not a copy. Null records are passed over.
        if (const auto* record = Holding<Ref<ProtobufMessage>>(value); record && *record)
          Spoil(**record, depth + 1);
      }
    }
  }

  int spoiled = 0;

 private:
  void SpoilWrapped(SelfDescribingProtobufMessage& wrapped, int depth) {
    Ref<ProtobufMessage> inner;
    try {
      // Contents that can't be unwrapped leave the wrapper untouched.
      inner = GetContainedMessage(Ref<SelfDescribingProtobufMessage>(&wrapped));
    } catch (const std::exception&) {
      return;
    }
    if (!inner) return;
    Spoil(*inner, depth + 1);
    try {
      // If Serialize throws, the assignment never happens and the old bytes stay.
      wrapped.messageData = inner->Serialize();
    } catch (const std::exception&) {
      // A spoilt value that the wire can't carry: the original goes instead.
    }
  }

  double Chance() { return std::uniform_real_distribution<double>(0, 1)(_random); }

  FieldValues Spoilt(const MetaFieldInfo& field, FieldValues values) {
    // 0 drops the field, 1 zeroes its values and 2 sets them to extremes. The last two keep the
    // number of values.
    const int how = static_cast<int>(_random() % 3);
    if (how == 0 || values.empty()) return {};  // dropped
    const bool zero = how == 1;
    for (FieldValue& value : values) value = Replacement(field, value, zero);
    return values;
  }

  FieldValue Replacement(const MetaFieldInfo& field, const FieldValue& value, bool zero) {
    if (Holding<bool>(value)) return FieldValue(!zero);
    if (Holding<int64_t>(value)) {
      if (zero) return FieldValue(int64_t{0});
      if (field.kind == ValueKind::Enum) return FieldValue(int64_t{9999});
      // Drawn without regard to the field's width, so a 32-bit field may be handed a 64-bit
      // extreme.
      const int64_t extremes[] = {
          -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
      return FieldValue(extremes[_random() % std::size(extremes)]);
    }
    if (Holding<uint64_t>(value))
      return FieldValue(zero ? uint64_t{0} : std::numeric_limits<uint64_t>::max());
    if (Holding<double>(value)) {
      const double extremes[] = {-1e300, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
      return FieldValue(zero ? 0.0 : extremes[_random() % std::size(extremes)]);
    }
    if (Holding<std::string>(value))
      return FieldValue(zero ? std::string() : std::string(5000, '%'));
    if (Holding<Bytes>(value)) return FieldValue(Bytes(zero ? 0 : 3, 0xff));
    return value;  // a record: spoilt within, or dropped
  }

  std::mt19937_64& _random;
  double _share;
};

}  // namespace

int SpoilReply(ResponseMessage& reply, std::mt19937_64& random, double share) {
  Spoiler spoiler(random, share);
  // Within first, since spoiling the answer itself may drop what holds them.
  const auto spoilEncoded = [&]<class T>(Bytes& bytes, std::type_identity<T>) {
    try {
      // The second parameter carries no data; it only tells the lambda which type to decode. The
      // bytes are replaced only after decoding, spoiling and encoding have all succeeded.
      const Ref<T> inner = ProtobufMessage::Deserialize<T>(bytes);
      spoiler.Spoil(*inner, 1);
      bytes = inner->Serialize();
    } catch (const std::exception&) {
      // Left as it was.
    }
  };
  for (Bytes& model : reply.modelValues)
    spoilEncoded(model, std::type_identity<SelfDescribingProtobufMessage>());
  if (reply.gameContext) spoilEncoded(*reply.gameContext, std::type_identity<GameContextMessage>());
  spoiler.Spoil(reply, 0);
  return spoiler.spoiled;
}

int SpoilMessage(ProtobufMessage& message, std::mt19937_64& random, double share) {
  Spoiler spoiler(random, share);
  spoiler.Spoil(message, 0);
  return spoiler.spoiled;
}

}  // namespace Tarnix::Testing
