// Takes every message type through libprotobuf, which knows nothing of our code but the schemas.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <span>

#include "protocol/field_value.h"
#include "protocol/type_model.h"
#include "tests/support/protocol/random_message.h"

namespace Tarnix {
namespace {

namespace pb = google::protobuf;

constexpr uint32_t kSeedsPerType = 3;

/// The schemas, as libprotobuf's dynamic messages.
class Reference {
 public:
  Reference() {
    std::ifstream input(GLIMMERHALL_MESSAGE_DESCRIPTORS, std::ios::binary);
    pb::FileDescriptorSet files;
    EXPECT_TRUE(files.ParseFromIstream(&input));
    for (const pb::FileDescriptorProto& file : files.file()) {
      const pb::FileDescriptor* built = _pool.BuildFile(file);
      if (built != nullptr && file.name().starts_with("protocol/messages/")) {
        _typeCount += file.message_type_size();
        _files.push_back(built);
      }
    }
  }

  size_t TypeCount() const { return _typeCount; }

  /// The schema files of our own messages, without libprotobuf's.
  std::span<const pb::FileDescriptor* const> Files() const { return _files; }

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
  pb::DescriptorPool _pool;
  pb::DynamicMessageFactory _factory{&_pool};
  size_t _typeCount = 0;
  std::vector<const pb::FileDescriptor*> _files;
};

/// Walks one of our messages and libprotobuf's reading of it side by side, in wire order.
class Comparison {
 public:
  explicit Comparison(Reference& reference) : _reference(reference) {}

  /// libprotobuf writes the entries of a map field in no fixed order.
  bool MetAMapField() const { return _metAMapField; }

  void ExpectSame(const ProtobufMessage& ours, const pb::Message& theirs) {
    const MessageType& type = ours.MetaType();
    const pb::Descriptor& descriptor = *theirs.GetDescriptor();
    ASSERT_EQ(type.fullName, descriptor.full_name());
    EXPECT_TRUE(theirs.GetReflection()->GetUnknownFields(theirs).empty()) << type.fullName;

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

  static bool OmitsZero(const pb::FieldDescriptor& field) {
    return field.containing_type()->name() == "MoveCellChangeEventMessage" ||
           field.containing_type()->name() == "GameContextMessage";
  }

  void ExpectSameField(const FieldValues& ours, const pb::Message& theirs,
                       const pb::FieldDescriptor& field) {
    const pb::Reflection& reflection = *theirs.GetReflection();
    const size_t count = field.is_repeated() ? reflection.FieldSize(theirs, &field)
                                             : reflection.HasField(theirs, &field);
    if (count == 0 && ours.size() == 1 && ours[0].IsZero() && OmitsZero(field)) {
      return;
    }
    ASSERT_EQ(ours.size(), count) << field.full_name();
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(IsSameValue(ours[i], theirs, field, static_cast<int>(i))) << field.full_name();
    }
  }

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

  bool IsSameValue(const FieldValue& ours, const pb::Message& theirs,
                   const pb::FieldDescriptor& field, int index) {
    const pb::Reflection& reflection = *theirs.GetReflection();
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
        ExpectSameRecord(*ours.Get<Ref<ProtobufMessage>>(), THEIRS(Message));
        return true;
      default:
        return false;
    }
#undef THEIRS
  }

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

TEST(Libprotobuf, AgreesOnEveryTypeInBothDirections) {
  Reference reference;
  const std::span<const MessageType* const> types = ProtobufMessage::Model().KnownTypes();
  ASSERT_EQ(types.size(), reference.TypeCount());

  for (size_t i = 0; i < types.size() && !HasFailure(); ++i) {
    for (uint32_t round = 0; round < kSeedsPerType; ++round) {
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
      EXPECT_TRUE(comparison.MetAMapField() || ourBytes == theirBytes);
      const Ref<ProtobufMessage> read = types[i]->make();
      read->Deserialize(theirBytes);
      Comparison(reference).ExpectSame(*read, *theirs);
    }
  }
}

/// The game server writes 664 types with 2,889 field headers between them: the messages,
/// the seven enumerations that travel alone (each one field) and the two map entries (two each).
/// The same 21 types number their fields with gaps, and two have no fields.
TEST(Libprotobuf, TheSchemasHaveTheServersCountsOfTypesFieldsAndGaps) {
  Reference reference;
  size_t types = 0;
  size_t fields = 0;
  std::set<std::string> gapped;
  std::set<std::string> empty;
  const auto count = [&](const pb::Descriptor& type, auto& self) -> void {
    ++types;
    fields += type.field_count();
    for (int i = 0; i < type.nested_type_count(); ++i) self(*type.nested_type(i), self);
    if (type.options().map_entry()) return;
    if (type.field_count() == 0) empty.insert(type.name());
    std::vector<int> numbers;
    for (int i = 0; i < type.field_count(); ++i) numbers.push_back(type.field(i)->number());
    std::ranges::sort(numbers);
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] != static_cast<int>(i + 1)) {
        gapped.insert(type.name());
        break;
      }
    }
  };
  for (const pb::FileDescriptor* file : reference.Files()) {
    for (int i = 0; i < file->message_type_count(); ++i) count(*file->message_type(i), count);
    types += file->enum_type_count();
    fields += file->enum_type_count();
  }

  // The server's own counts, and what this game adds to them: the purchase completion (one type
  // of five fields).
  constexpr size_t kOwnTypes = 1;
  constexpr size_t kOwnFields = 5;
  constexpr const char* kWhatToUpdate =
      "\nA message or field that this game adds to the schemas counts here: add its types and "
      "fields to kOwnTypes and kOwnFields in tests/protocol/reference/libprotobuf_test.cpp, with "
      "its name in the comment above them (docs/protocol.md, \"A new message\"). A change to a "
      "message that the server has is a change to what the peer speaks: undo it.";
  EXPECT_EQ(types, 664u + kOwnTypes) << "The schemas' count of types has changed." << kWhatToUpdate;
  EXPECT_EQ(fields, 2889u + kOwnFields)
      << "The schemas' count of fields has changed." << kWhatToUpdate;
  EXPECT_THAT(empty, ::testing::ElementsAre("QuestRewardsMessage", "UserProgressMessage"))
      << "A message without fields: give it one, or list it here." << kWhatToUpdate;
  EXPECT_THAT(
      gapped,
      ::testing::UnorderedElementsAre(
          "TutorialActionMessage", "BaseLootDropMessage", "SharedConstantsMessage",
          "CellBoardItemMessage", "AppConfigFieldsMessage", "UserInfoMessage",
          "FacebookUserInfoMessage", "CellMessage", "SaveWorldMessage", "TutorialStepMessage",
          "GameContextMessage", "RoomMessage", "BingoEventTaskMessage", "GameTypeMessage",
          "OpenChestsChangeEventMessage", "UserSuperTournamentLeaderboardMessage",
          "PathfindingRoomNoticeMessage", "UserSuperTournamentDataMessage",
          "AppGiftCollectionMessage", "AppConstantsMessage", "GenerateAndStartBingoGameMessage"))
      << "A message of this game numbers its fields 1, 2, 3 and on, with no gaps; one of the "
         "server's keeps its numbers."
      << kWhatToUpdate;
}

}  // namespace
}  // namespace Tarnix
