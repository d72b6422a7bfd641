#include <gmock/gmock.h>

#include <set>

#include "base/errors.h"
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

int32_t KeyOf(std::string_view fullName) {
  const MessageType* type = TheModel().Find(fullName);
  EXPECT_NE(type, nullptr) << fullName;
  return TheModel().GetKeyImpl(type);
}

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
  };
  for (const auto& [name, key] : records) EXPECT_EQ(KeyOf(name), key) << name;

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
  for (const MessageType* type : TheModel().KnownTypes()) {
    const int32_t key = TheModel().GetKeyImpl(type);
    EXPECT_GE(key, 0) << type->fullName;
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
  EXPECT_THROW(TheModel().Serialize(key + 1, error.Get(), writer), InvalidCastError);
  EXPECT_THROW(TheModel().Serialize(663, error.Get(), writer), InvalidCastError);  // an enum's
  EXPECT_THROW(TheModel().Serialize(key, nullptr, writer), NullReferenceError);

  const Bytes bytes = error->Serialize();
  const auto read = New<ErrorMessage>();
  WireReader reader(bytes);
  EXPECT_EQ(TheModel().Deserialize(key, read.Get(), reader), read.Get());
  EXPECT_EQ(read->message, "banned");
  EXPECT_EQ(read->code, 403);
  WireReader again(bytes);
  EXPECT_THROW(TheModel().Deserialize(key + 1, read.Get(), again), InvalidCastError);
}

}  // namespace
}  // namespace Tarnix
