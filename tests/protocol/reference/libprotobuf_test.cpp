// Takes every message type through libprotobuf, which knows nothing of our code but the schemas.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <span>

#include "protocol/field_value.h"
#include "protocol/type_model.h"
#include "tests/support/protocol/random_message.h"

namespace Tarnix {
namespace {

namespace pb = google::protobuf;

// Rounds for each type. Round 0 uses seed 0 for all of them, and the later rounds use seeds that
// depend on the type's place in the model.
constexpr uint32_t kSeedsPerType = 3;

/// The schemas, as libprotobuf's dynamic messages.
class Reference {
 public:
  // Loads the descriptor set into a pool of its own. BuildFile needs a file's imports to be in the
  // pool already, so the set must list them first. A file that fails to build gives null and is
  // left out of the count, which then no longer matches the model's.
  Reference() {
    std::ifstream input(GLIMMERHALL_MESSAGE_DESCRIPTORS, std::ios::binary);
    pb::FileDescriptorSet files;
    EXPECT_TRUE(files.ParseFromIstream(&input));
    for (const pb::FileDescriptorProto& file : files.file()) {
      const pb::FileDescriptor* built = _pool.BuildFile(file);
      if (built != nullptr && file.name().starts_with("protocol/messages/")) {
        // Counts top-level messages; nested ones, such as the entries of map fields, are not
        // included.
        _typeCount += file.message_type_size();
        _files.push_back(built);
      }
    }
  }

  size_t TypeCount() const { return _typeCount; }

  /// The schema files of our own messages, without libprotobuf's.
  std::span<const pb::FileDescriptor* const> Files() const { return _files; }

  // Reads bytes by the schema of that name. The caller owns the message, but its type belongs to
  // the pool and the factory, so it must not outlive this object. Bytes that can't be parsed fail
  // the test, yet the message is still returned.
  std::unique_ptr<pb::Message> Parse(const std::string& typeName, const std::string& bytes) {
    const pb::Descriptor* type = _pool.FindMessageTypeByName(typeName);
    if (type == nullptr) {
      throw Error("There is no schema for " + typeName);
    }
    std::unique_ptr<pb::Message> message(_factory.GetPrototype(type)->New());
    EXPECT_TRUE(message->ParseFromString(bytes)) << typeName;
    return message;
  }

 private:
  // Declared before the factory, which points to it, so that it is built first and destroyed last.
  pb::DescriptorPool _pool;
  pb::DynamicMessageFactory _factory{&_pool};
  size_t _typeCount = 0;
  std::vector<const pb::FileDescriptor*> _files;
};

/// Walks one of our messages and libprotobuf's reading of it side by side, in wire order.
class Comparison {
 public:
  // Use a new object for each top-level message: the type names met so far are numbered within one
  // message, and the map flag speaks of one message.
  explicit Comparison(Reference& reference) : _reference(reference) {}

  /// libprotobuf writes the entries of a map field in no fixed order.
  bool MetAMapField() const { return _metAMapField; }

  // Failures are recorded as the walk goes. An ASSERT here leaves just this call, so the callers
  // go on with their next field.
  void ExpectSame(const ProtobufMessage& ours, const pb::Message& theirs) {
    const MessageType& type = ours.MetaType();
    const pb::Descriptor& descriptor = *theirs.GetDescriptor();
    ASSERT_EQ(type.fullName, descriptor.full_name());
    // A field that we write and the schema lacks, or has with another wire type, ends up among the
    // unknown ones.
    EXPECT_TRUE(theirs.GetReflection()->GetUnknownFields(theirs).empty()) << type.fullName;

    // Our side gives a dictionary as one flat list of keys and values in turn, while the schema
    // has two repeated fields. The entries 1: a and 2: b come as 1, a, 2, b and are split into 1,
    // 2 and a, b.
    if (type.shape == MessageShape::Dictionary) {
      const FieldValues entries = ours.GetValueForField(0);
      ExpectSameField(EveryOther(entries, 0), theirs, *descriptor.FindFieldByName("keys"));
      ExpectSameField(EveryOther(entries, 1), theirs, *descriptor.FindFieldByName("values"));
      return;
    }
    ASSERT_EQ(type.fields.size(), descriptor.field_count()) << type.fullName;
    for (size_t i = 0; i < type.fields.size(); ++i) {
      const auto& field = *descriptor.FindFieldByName(std::string(type.fields[i].name));
      if (field.is_map()) {
        ExpectSameMap(ours.GetValueForField(i), theirs, field);
      } else {
        ExpectSameField(ours.GetValueForField(i), theirs, field);
      }
    }
  }

 private:
  static FieldValues EveryOther(const FieldValues& values, size_t first) {
    FieldValues picked;
    for (size_t i = first; i < values.size(); i += 2) {
      picked.push_back(values[i]);
    }
    return picked;
  }

  // Names the types that leave a zero off the wire. For them a zero on our side and an absent
  // field on the other are the same; for other types that difference is a failure.
  static bool OmitsZero(const pb::FieldDescriptor& field) {
    return field.containing_type()->name() == "MoveCellChangeEventMessage" ||
           field.containing_type()->name() == "GameContextMessage";
  }

  void ExpectSameField(const FieldValues& ours, const pb::Message& theirs,
                       const pb::FieldDescriptor& field) {
    const pb::Reflection& reflection = *theirs.GetReflection();
    // HasField gives 0 or 1, so single and repeated fields share the loop below.
    const size_t count = field.is_repeated() ? reflection.FieldSize(theirs, &field)
                                             : reflection.HasField(theirs, &field);
    if (count == 0 && ours.size() == 1 && ours[0].IsZero() && OmitsZero(field)) {
      return;
    }
    // Must stop here on a mismatch, since the loop indexes our values by the other side's count.
    ASSERT_EQ(ours.size(), count) << field.full_name();
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(IsSameValue(ours[i], theirs, field, static_cast<int>(i))) << field.full_name();
    }
  }

  // Looks up each of their entries among our keys, because the order may differ. Our side is again
  // flat, so the search steps by two and a key at i has its value at i + 1.
  void ExpectSameMap(const FieldValues& ours, const pb::Message& theirs,
                     const pb::FieldDescriptor& field) {
    _metAMapField = true;
    const auto entries = theirs.GetReflection()->GetRepeatedFieldRef<pb::Message>(theirs, &field);
    ASSERT_EQ(ours.size(), 2 * entries.size()) << field.full_name();
    for (const pb::Message& entry : entries) {
      size_t i = 0;
      while (i < ours.size() && !IsSameValue(ours[i], entry, *field.message_type()->map_key(), 0)) {
        i += 2;
      }
      ASSERT_LT(i, ours.size()) << field.full_name();
      EXPECT_TRUE(IsSameValue(ours[i + 1], entry, *field.message_type()->map_value(), 0));
    }
  }

  // Our values are read in their widest form: int64_t for signed numbers and enumerators, uint64_t
  // for unsigned ones and double for both floating types. A field type without a case counts as a
  // difference, so a schema that begins to use one needs a case here.
  bool IsSameValue(const FieldValue& ours, const pb::Message& theirs,
                   const pb::FieldDescriptor& field, int index) {
    const pb::Reflection& reflection = *theirs.GetReflection();
// Picks the accessor for a repeated or a single field; index is ignored for a single one.
#define THEIRS(Type)                                                         \
  (field.is_repeated() ? reflection.GetRepeated##Type(theirs, &field, index) \
                       : reflection.Get##Type(theirs, &field))
    switch (field.type()) {
      case pb::FieldDescriptor::TYPE_BOOL:
        return ours.Get<bool>() == THEIRS(Bool);
      case pb::FieldDescriptor::TYPE_INT32:
        return ours.Get<int64_t>() == THEIRS(Int32);
      case pb::FieldDescriptor::TYPE_INT64:
        return ours.Get<int64_t>() == THEIRS(Int64);
      case pb::FieldDescriptor::TYPE_ENUM:
        return ours.Get<int64_t>() == THEIRS(EnumValue);
      case pb::FieldDescriptor::TYPE_UINT32:
        return ours.Get<uint64_t>() == THEIRS(UInt32);
      case pb::FieldDescriptor::TYPE_UINT64:
        return ours.Get<uint64_t>() == THEIRS(UInt64);
      case pb::FieldDescriptor::TYPE_FLOAT:
        return ours.Get<double>() == THEIRS(Float);
      case pb::FieldDescriptor::TYPE_DOUBLE:
        return ours.Get<double>() == THEIRS(Double);
      case pb::FieldDescriptor::TYPE_STRING:
        return ours.Get<std::string>() == THEIRS(String);
      case pb::FieldDescriptor::TYPE_BYTES:
        return std::string(ours.Get<Bytes>().begin(), ours.Get<Bytes>().end()) == THEIRS(String);
      case pb::FieldDescriptor::TYPE_MESSAGE:
        // Differences inside the record are reported by the nested walk itself, so the true here
        // doesn't mean that the records agree.
        ExpectSameRecord(*ours.Get<Ref<ProtobufMessage>>(), THEIRS(Message));
        return true;
      default:
        return false;
    }
#undef THEIRS
  }

  // An open-typed record carries its content as bytes beside its type. The first use of a type
  // gives its name and the next free number, and later uses give the number alone. After a first
  // record numbered 1, another of the same type has knownTypeNumber 1 and is looked up at index 0.
  void ExpectSameRecord(const ProtobufMessage& ours, const pb::Message& theirs) {
    const pb::Descriptor& descriptor = *theirs.GetDescriptor();
    if (descriptor.full_name() != "Tarnix.DynamicRecord") {
      ExpectSame(ours, theirs);
      return;
    }
    const pb::Reflection& reflection = *theirs.GetReflection();
    const auto field = [&](const char* name) { return descriptor.FindFieldByName(name); };
    size_t number = reflection.GetInt32(theirs, field("knownTypeNumber"));
    if (number == 0) {
      const std::string name = reflection.GetString(theirs, field("typeName"));
      // Keeps what stands before the first comma, or the whole name if there is none. The name is
      // stored before the content is walked, so a new type nested inside gets the following
      // number.
      _typeNames.push_back(name.substr(0, name.find(',')));
      number = reflection.GetInt32(theirs, field("newTypeNumber"));
      EXPECT_EQ(number, _typeNames.size());
    }
    const std::string value = reflection.GetString(theirs, field("value"));
    ExpectSame(ours, *_reference.Parse(_typeNames.at(number - 1), value));
  }

  Reference& _reference;
  std::vector<std::string> _typeNames;
  bool _metAMapField = false;
};

// Our bytes are read by libprotobuf and compared, then its bytes are read by us and compared with
// the same message.
TEST(Libprotobuf, AgreesOnEveryTypeInBothDirections) {
  Reference reference;
  const std::span<const MessageType* const> types = ProtobufMessage::Model().RecordTypes();
  ASSERT_EQ(types.size(), reference.TypeCount());

  // Stops after the first type that fails, once its rounds are done, so that one fault doesn't
  // fill the log.
  for (size_t i = 0; i < types.size() && !HasFailure(); ++i) {
    for (uint32_t round = 0; round < kSeedsPerType; ++round) {
      // The type at index 4 gets the seeds 0, 5 and 10.
      const uint32_t seed = round * (i + 1);
      const std::string name(types[i]->fullName);
      SCOPED_TRACE(name + " with seed " + std::to_string(seed));

      // The base form: a change-event header refuses to be encoded alone at version 0.
      const Ref<ProtobufMessage> written = Testing::MakeRandomMessage(*types[i], seed);
      const Bytes ourBytes = written->ProtobufMessage::Serialize();
      const auto theirs = reference.Parse(name, {ourBytes.begin(), ourBytes.end()});
      Comparison comparison(reference);
      comparison.ExpectSame(*written, *theirs);

      const std::string text = theirs->SerializeAsString();
      const Bytes theirBytes(text.begin(), text.end());
      // Depends on the walk above, which sets the flag when it meets a map field. Elsewhere both
      // sides must write the same bytes, not merely the same values.
      EXPECT_TRUE(comparison.MetAMapField() || ourBytes == theirBytes);
      const Ref<ProtobufMessage> read = types[i]->make();
      read->Deserialize(theirBytes);
      // A new comparison, since the numbering of type names starts again with this message.
      Comparison(reference).ExpectSame(*read, *theirs);
    }
  }
}

/// What the game server has of each type that it writes: a message's field numbers, in order, or
/// `enum` for an enumeration that travels alone. One line a type, by full name.
std::map<std::string, std::string> ServerSchemas() {
  std::ifstream input(GLIMMERHALL_SERVER_SCHEMAS);
  EXPECT_TRUE(input) << GLIMMERHALL_SERVER_SCHEMAS;
  std::map<std::string, std::string> types;
  std::string line;
  while (std::getline(input, line)) {
    if (line.empty() || line.starts_with('#')) continue;
    const size_t space = line.find(' ');
    // "Name 1 2 4" is stored as "1 2 4". A line without a space stores an empty text, which is
    // also what FieldNumbers gives for a type without fields.
    types[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return types;
}

// Gives the numbers in the form that the server's list uses, as in "1 2 4". They are sorted
// because a schema may declare its fields in another order.
std::string FieldNumbers(const pb::Descriptor& type) {
  std::vector<int> numbers;
  for (int i = 0; i < type.field_count(); ++i) numbers.push_back(type.field(i)->number());
  std::ranges::sort(numbers);
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : " ") + std::to_string(number);
  return text;
}

/// The game server's types keep their fields and numbers, gaps and all, since a change to one is a
/// change to what the peer speaks. A type that the server lacks is this game's own, which needs
/// nothing listed: its fields are numbered 1, 2, 3 and on, with no gaps, and it has some.
TEST(Libprotobuf, TheServersTypesKeepTheirFieldsAndOurOwnNumberTheirsInOrder) {
  Reference reference;
  const std::map<std::string, std::string> server = ServerSchemas();
  std::set<std::string> seen;
  // A lambda can't name itself, so it is handed itself as an argument to go down into nested
  // types.
  const auto check = [&](const pb::Descriptor& type, auto& self) -> void {
    for (int i = 0; i < type.nested_type_count(); ++i) self(*type.nested_type(i), self);
    const std::string numbers = FieldNumbers(type);
    const auto known = server.find(type.full_name());
    if (known != server.end()) {
      seen.insert(known->first);
      EXPECT_EQ(numbers, known->second)
          << type.full_name() << " is the server's: a change to its fields is a change to what the "
          << "peer speaks. Undo it, or give this game's own message a name of its own.";
      return;
    }
    // The entry type of a map field is generated by protobuf and not declared in a schema.
    if (type.options().map_entry()) return;
    std::string inOrder;
    for (int i = 1; i <= type.field_count(); ++i) inOrder += (i > 1 ? " " : "") + std::to_string(i);
    // The count is tested as well because a type without fields would compare two empty texts and
    // pass.
    EXPECT_TRUE(type.field_count() > 0 && numbers == inOrder)
        << type.full_name() << ", a message of this game, numbers its fields 1, 2, 3 and on, "
        << "with no gaps, and has at least one.";
  };
  for (const pb::FileDescriptor* file : reference.Files()) {
    for (int i = 0; i < file->message_type_count(); ++i) check(*file->message_type(i), check);
    for (int i = 0; i < file->enum_type_count(); ++i) {
      const std::string name = file->enum_type(i)->full_name();
      // An enumeration is just marked as found; its numbers aren't compared.
      if (server.contains(name)) seen.insert(name);
    }
  }
  // The other direction: a name in the server's list that no schema here matched was removed,
  // renamed or never declared.
  for (const auto& [name, numbers] : server) {
    EXPECT_TRUE(seen.contains(name)) << "The server's " << name << " has no schema here.";
  }
}

}  // namespace
}  // namespace Tarnix
