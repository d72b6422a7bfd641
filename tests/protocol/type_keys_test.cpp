/*
 * Checks the type model's integer keys: which number a record, an enum or a map field has, and how
 * reading and writing dispatch on it. The first test pins the numbers, and the later ones ask the
 * model for a key and pass it to Serialize or Deserialize. Records go through as message objects,
 * while enums and map entries go through as FieldValues lists. Two kinds of mismatch are kept
 * apart: a key that the model doesn't know yields nothing, while a value that doesn't suit a known
 * key throws.
 */
#include <gmock/gmock.h>

#include <set>

#include "base/errors.h"
#include "protocol/field_value.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/type_model.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"
#include "tests/protocol/hex.h"

namespace Tarnix {
namespace {

const QzProtobufTypeModel& TheModel() {
  return ProtobufMessage::Model();
}

// EXPECT_NE doesn't end the test, so a name that isn't found goes on to GetKeyImpl as null, comes
// back as -1 and fails the caller's comparison as well.
int32_t KeyOf(std::string_view fullName) {
  const MessageType* type = TheModel().Find(fullName);
  EXPECT_NE(type, nullptr) << fullName;
  return TheModel().GetKeyImpl(type);
}

// The record's name must be one the model knows, since the lookup is dereferenced at once. A field
// name that isn't found gives null, which callers that go on to enumType must not meet.
const MetaFieldInfo* FieldOf(std::string_view record, std::string_view name) {
  for (const MetaFieldInfo& field : TheModel().Find(record)->fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

TEST(TypeKeys, EveryTypeHasItsOwnKeyInTheOrderOfTheList) {
  const struct {
    std::string_view name;
    int32_t key;
  } records[] = {
      {"Tarnix.DecorationNodes.UserDefinedNodesMessage", 0},
      {"Tarnix.Core.GameContext.SharedQuestProgressMapMessage", 1},
      {"Tarnix.Game.AppConstantsMessage", 599},
      {"Tarnix.Game.Bingo.SoundDefinitionListMessage", 654},
      // Two of a name in two namespaces are two types.
      {"Tarnix.MysteryBox.MysteryBoxDataMessage", 259},
      {"Tarnix.Game.MysteryBox.MysteryBoxDataMessage", 565},
      {"Tarnix.MysteryBox.ChangeEvents.PlayMysteryBoxChangeEventMessage", 388},
      {"Tarnix.Game.MysteryBox.ChangeEvents.PlayMysteryBoxChangeEventMessage", 607},
      // The keys that the table's own note quotes.
      {"Tarnix.Test.PerformanceTestMessage", 143},
      {"Tarnix.Test.ObjectLoggerResultsMessage", 145},
      {"Tarnix.Core.Editor.ProtoProcessedSkinnedFBXData", 251},
      {"Tarnix.Core.Editor.FBXData", 404},
  };
  for (const auto& [name, key] : records) EXPECT_EQ(KeyOf(name), key) << name;

  // Enums and map fields are numbered in the same space as records: 655 comes right after 654, the
  // highest record key in the table above.
  EXPECT_EQ(
      TheModel().GetKeyImpl(FieldOf("Tarnix.Items.RewardItemMessage", "rewardType")->enumType),
      655);
  EXPECT_EQ(TheModel().GetKeyImpl(FieldOf("Tarnix.Core.API.ErrorMessage", "errorType")->enumType),
            663);
  constexpr std::string_view kManifest = "Tarnix.Core.Protobuf.AssetManifestMessage";
  EXPECT_EQ(TheModel().GetKeyImpl(FieldOf(kManifest, "assetBundleInfoMap")), 661);
  EXPECT_EQ(TheModel().GetKeyImpl(FieldOf(kManifest, "assetBundleCRCMap")), 662);

  // No base, nothing, and no field that isn't a map's.
  EXPECT_EQ(TheModel().GetKeyImpl(static_cast<const MessageType*>(nullptr)), -1);
  EXPECT_EQ(TheModel().GetKeyImpl(FieldOf("Tarnix.Core.API.ErrorMessage", "message")), -1);

  // Every record that has a schema has a key, and no two share one.
  std::set<int32_t> keys;
  for (const MessageType* type : TheModel().RecordTypes()) {
    const int32_t key = TheModel().GetKeyImpl(type);
    EXPECT_GE(key, 0) << type->fullName;
    // KeyCount() is an exclusive bound, and the tests below use it as the first number that is out
    // of range.
    EXPECT_LT(key, TheModel().KeyCount());
    EXPECT_TRUE(keys.insert(key).second) << type->fullName;
  }
}

TEST(TypeKeys, EncodingAndDecodingGoByTheKeyOfExactlyTheValuesType) {
  const auto error = New<ErrorMessage>("banned", 403);
  const int32_t key = TheModel().GetKeyImpl(&error->MetaType());
  {
    WireWriter writer;
    TheModel().Serialize(key, error.Get(), writer);
    EXPECT_EQ(writer.Output(), error->Serialize());
  }

  // An unknown key writes nothing; a value of another type, or none, is refused.
  for (const int32_t unknown : {-1, -128, TheModel().KeyCount(), 700, 100000}) {
    WireWriter writer;
    TheModel().Serialize(unknown, error.Get(), writer);
    EXPECT_TRUE(writer.Output().empty()) << unknown;
  }
  WireWriter writer;
  // This needs key + 1 to be a known key of another type: if it were unknown, the call would write
  // nothing instead of throwing.
  EXPECT_THROW(TheModel().Serialize(key + 1, error.Get(), writer), InvalidCastError);
  EXPECT_THROW(TheModel().Serialize(663, error.Get(), writer), InvalidCastError);  // an enum's
  EXPECT_THROW(TheModel().Serialize(key, nullptr, writer), NullReferenceError);

  const Bytes bytes = error->Serialize();
  const auto read = New<ErrorMessage>();
  WireReader reader(bytes);
  // A record that is handed in is filled in place and is also the result, so the return value has
  // to equal read.
  EXPECT_EQ(TheModel().Deserialize(key, read.Get(), reader), read);
  EXPECT_EQ(read->message, "banned");
  EXPECT_EQ(read->code, 403);
  WireReader again(bytes);
  EXPECT_THROW(TheModel().Deserialize(key + 1, read.Get(), again), InvalidCastError);
}

TEST(TypeKeys, TheReadDispatchMakesTheRecordThatItIsNotGivenAndNoneForAnUnknownKey) {
  const Bytes bytes = New<ErrorMessage>("banned", 403)->Serialize();
  const int32_t key = KeyOf("Tarnix.Core.API.ErrorMessage");
  {
    WireReader reader(bytes);
    const Ref<ProtobufMessage> made = TheModel().Deserialize(key, nullptr, reader);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Serialize(), bytes);
  }
  // An input without fields still gives a record, with its defaults.
  WireReader empty(std::span<const uint8_t>{});
  const Ref<ProtobufMessage> fresh = TheModel().Deserialize(key, nullptr, empty);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Serialize(), New<ErrorMessage>()->Serialize());

  for (const int32_t unknown : {-1, TheModel().KeyCount(), 700}) {
    WireReader reader(bytes);
    // One reader goes through all three calls. The two with an unknown key must not consume a
    // byte, or the last call, with the real key, could not reproduce the input.
    EXPECT_FALSE(TheModel().Deserialize(unknown, New<ErrorMessage>().Get(), reader)) << unknown;
    EXPECT_TRUE(TheModel().Deserialize(unknown, FieldValues{}, reader).empty()) << unknown;
    EXPECT_EQ(TheModel().Deserialize(key, nullptr, reader)->Serialize(), bytes) << "read nothing";
  }
}

TEST(TypeKeys, EnumsAndMapEntriesTravelOnTheirOwnAsFieldValues) {
  const int32_t quality = TheModel().GetKeyImpl(
      FieldOf("Tarnix.Core.AppConstants.SharedConstantsMessage", "deviceTier")->enumType);
  const auto readEnum = [&](const char* hex, FieldValues given = {}) {
    const Bytes field = FromHex(hex);
    WireReader reader(field);
    // The enum path takes the value of the field that the reader is already on, so the tag must be
    // consumed first. In 08 02, 08 is field 1 as a varint (1 << 3 | 0) and 02 is the value.
    reader.NextField();
    return TheModel().Deserialize(quality, given, reader);
  };
  // From the field on which the reader stands; a value given plays no part.
  EXPECT_EQ(readEnum("08 02").at(0).Get<int64_t>(), 2);
  EXPECT_EQ(readEnum("08 02", {FieldValue(int64_t{3})}).at(0).Get<int64_t>(), 2);
  EXPECT_THAT([&] { readEnum("08 09"); }, testing::ThrowsMessage<DecodeError>(
                                              "No Tarnix.Core.AssetQuality enum is mapped to the "
                                              "wire-value 9"));
  {
    WireWriter writer;
    TheModel().Serialize(quality, {FieldValue(int64_t{2})}, writer);
    EXPECT_EQ(ToHex(writer.Output()), "08 02");
  }

  constexpr std::string_view kManifest = "Tarnix.Core.Protobuf.AssetManifestMessage";
  const int32_t crc = TheModel().GetKeyImpl(FieldOf(kManifest, "assetBundleCRCMap"));
  // An entry is a list of two, key at index 0 and value at index 1. The type of the argument picks
  // the variant's alternative, hence the explicit uint64_t and Ref<ProtobufMessage> at the calls.
  const auto entry = [](std::string key, FieldValue::Variant value) {
    FieldValues values;
    values.emplace_back(std::move(key));
    values.emplace_back(std::move(value));
    return values;
  };
  {
    // Only the value comes: the given key stays.
    const Bytes onlyValue = FromHex("10 07 18 05");
    // No NextField here: unlike an enum, a map entry is read from before its first tag. 10 07 sets
    // field 2, the value, to 7. 18 05 is field 3, which an entry doesn't have, so it is skipped
    // and is missing from the bytes written below.
    WireReader reader(onlyValue);
    const FieldValues read = TheModel().Deserialize(crc, entry("kept", uint64_t{1}), reader);
    EXPECT_EQ(read.at(0).Get<std::string>(), "kept");
    EXPECT_EQ(read.at(1).Get<uint64_t>(), 7u);
    WireWriter writer;
    TheModel().Serialize(crc, read, writer);
    EXPECT_EQ(ToHex(writer.Output()), "0A 04 6B 65 70 74 10 07");
  }
  {
    // A record value takes the field in by merging.
    const int32_t info = TheModel().GetKeyImpl(FieldOf(kManifest, "assetBundleInfoMap"));
    const auto held = New<AssetMetaInfoMessage>();
    held->assetName = "ball";
    // Key b, then a value record of three bytes that holds just field 3, the text x. So bundleName
    // becomes x, while assetName, absent from the bytes, keeps ball.
    const Bytes bytes = FromHex("0A 01 62 12 03 1A 01 78");
    WireReader reader(bytes);
    const FieldValues read =
        TheModel().Deserialize(info, entry("", Ref<ProtobufMessage>(held)), reader);
    EXPECT_EQ(read.at(0).Get<std::string>(), "b");
    EXPECT_EQ(read.at(1).Get<Ref<ProtobufMessage>>(), held);
    EXPECT_EQ(held->assetName, "ball");
    EXPECT_EQ(held->bundleName, "x");

    WireReader again(bytes);
    const auto other = entry("", Ref<ProtobufMessage>(New<ErrorMessage>()));
    EXPECT_THROW(TheModel().Deserialize(info, other, again), InvalidCastError);
  }

  // A value of another type is refused before anything is read or written; so is none on a write.
  WireWriter writer;
  EXPECT_THROW(TheModel().Serialize(quality, {FieldValue(std::string("2"))}, writer),
               InvalidCastError);
  EXPECT_THROW(TheModel().Serialize(crc, {FieldValue(int64_t{2})}, writer), InvalidCastError);
  // The alternative, uint64_t, is the right one, but 2 to the 40th is still refused: the check
  // covers the number's range as well as its type.
  EXPECT_THROW(TheModel().Serialize(crc, entry("", uint64_t{1} << 40), writer), InvalidCastError);
  EXPECT_THROW(TheModel().Serialize(quality, FieldValues{}, writer), NullReferenceError);
  EXPECT_TRUE(writer.Output().empty());
  // A given value has no say in the result, as the 3 above showed, but it is still checked, so
  // this throws although the bytes are well formed.
  EXPECT_THROW(readEnum("08 02", {FieldValue(int64_t{1} << 40)}), InvalidCastError);
}

}  // namespace
}  // namespace Tarnix
