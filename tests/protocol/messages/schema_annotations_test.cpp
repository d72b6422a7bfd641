// What the schemas say of the server beside the wire form: which dictionaries hold records of any
// type, and what the server assumes for a field that is left out. Neither changes what the client
// reads.
#include <gmock/gmock.h>

#include <map>
#include <string>

#include "base/format.h"
#include "protocol/message_type.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/core/item.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/protobuf_template_manager.h"
#include "protocol/type_model.h"
#include "tests/protocol/messages/wire_cases.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix {
namespace {

using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Walks the model's record types once and gathers both annotations. The open-typed names must
// match in full, while the defaults are checked by their count and by samples, so adding a default
// to a schema means raising the count below.
TEST(SchemaAnnotations, OpenTypedDictionariesAndServerDefaults) {
  std::vector<std::string> openTyped;
  std::map<std::string, std::string> serverDefaults;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    for (const MetaFieldInfo& field : type->fields) {
      // Asks whether a default was given, not what it is, so a default of "0" counts too.
      if (field.serverDefault) {
        // The type's name is part of the key because types share field names: isHintsEnabled has
        // the default "0" in one type and "1" in another.
        serverDefaults[Format("{0}.{1}", type->fullName, field.name)] = field.serverDefault.Value;
      }
    }
    if (ProtobufTemplateManager::IsDynamic(*type)) openTyped.emplace_back(type->fullName);
  }
  // The order doesn't matter, but a name too many or too few fails, so a dictionary that becomes
  // open-typed has to be added here.
  EXPECT_THAT(openTyped,
              UnorderedElementsAre("Tarnix.Levels.LevelsLeaderboardFriendMapMessage",
                                   "Tarnix.OrderBoard.ActiveOrdersDictionaryMessage",
                                   "Tarnix.Levels.LevelsLeaderboardLevelMapMessage",
                                   "Tarnix.Items.ItemDictionaryMessage",
                                   "Tarnix.Items.EntityDictionaryMessage",
                                   "Tarnix.GlobalCraftQueue.GlobalCraftQueueDictionaryMessage",
                                   "Tarnix.Levels.LevelProgressDictionaryMessage",
                                   "Tarnix.Market.CategorySlotDictionaryMessage",
                                   "Tarnix.CurrencyShop.CoinPackageDictionaryMessage",
                                   "Tarnix.CellBoard.ExpansionDictionaryMessage",
                                   "Tarnix.Crafting.CraftDictionaryMessage",
                                   "Tarnix.Levels.LevelDataDictionaryMessage",
                                   "Tarnix.DecorationNodes.DecorationNodeListMessage"));

  // Catches a default gained or lost outside the samples. A value that merely changes outside them
  // goes unseen.
  EXPECT_EQ(serverDefaults.size(), 73u);
  // Values are compared as text, so "5.0" would not match "5".
  const std::pair<std::string, std::string> samples[] = {
      {"Tarnix.Core.AppConstants.SharedConstantsMessage.fbInvitableFriendRefreshDelay", "43200"},
      {"Tarnix.Core.GameContext.GameSettingsMessage.isHintsEnabled", "0"},
      {"Tarnix.Core.GameContext.PuzzleUserInfoMessage.isHintsEnabled", "1"},
      {"Tarnix.Game.AppConstantsMessage.pathfindingCharacterAnimationTimeOut", "5.0"},
      {"Tarnix.Game.AppConstantsMessage.questIntroPopupTimeCutoff", "86400"},
      {"Tarnix.Game.Bingo.GameTypeMessage.invalidDaubParticleName", "valid_daub"},
      {"Tarnix.Game.Bingo.GameTypeMessage.cardWidth", "5"},
      {"Tarnix.Game.GameTypeOverridesMessage.preGamePowerUpLevel", "-1"},
      {"Tarnix.Game.Pathfinding.PathfindingRoomAssetDataMessage.characterReachedTargetPrefabName",
       "pathfinder_target_reached"},
      {"Tarnix.OrderBoard.SingleOrderRewardMessage.favorCount", "0"},
  };
  for (const auto& [field, value] : samples) {
    EXPECT_THAT(serverDefaults, testing::Contains(Pair(field, value)));
  }

  // A record read without those fields holds what its constructor gives, whatever the server
  // assumes.
  EXPECT_TRUE(Decode<GameSettingsMessage>("")->isHintsEnabled);
  // Empty bytes carry no field, so cardWidth stays at 0 although the server assumes 5 for it.
  EXPECT_EQ(Decode<GameTypeMessage>("")->cardWidth, 0);
  EXPECT_EQ(Decode<GameTypeMessage>("")->validDaubParticleName, "");
}

// The registration of the records whose contract comes from a template: in this system it has
// nothing to register and says nothing, and what it would do with a base that offers to add a
// record is shown on the model's own records.
TEST(SchemaAnnotations, TheTemplatesRegistrationAddsTheMarkedRecordsThatItsBasesCanAdd) {
  // A dictionary that holds another dictionary, so that its bytes include a record of an open
  // type. They are taken before and after the registration and must not change.
  const auto items = New<ItemDictionaryMessage>();
  items->data[4] = New<ItemDictionaryMessage>();
  // Without a template on this type, the silence checked below would show nothing about types that
  // have one.
  ASSERT_TRUE(ProtobufTemplateManager::ContractTemplateOf(ItemDictionaryMessage::kType));
  EXPECT_FALSE(ProtobufTemplateManager::ContractTemplateOf(GameTypeMessage::kType));
  const std::string before = ToHex(items->Serialize());
  ProtobufTemplateManager::InitSerialization();
  EXPECT_EQ(Testing::CountLogged("is not a template"), 0);
  EXPECT_EQ(ToHex(items->Serialize()), before);

  const QzProtobufTypeModel& model = ProtobufMessage::Model();
  // Static, so that the lambda below can reach it without a capture.
  static std::vector<std::pair<std::string, bool>> added;
  // A static keeps its contents when the test is repeated in one process, so the list is emptied
  // first.
  added.clear();
  const ContractTemplateBase dictionary{
      MessageShape::Dictionary,
      [](const QzProtobufTypeModel&, const MessageType& type, bool isDynamic) {
        added.emplace_back(type.fullName, isDynamic);
      }};
  // One type for each outcome: the dictionary is handed to the base, the record of its own fields
  // is passed over in silence, and the list is reported in the log.
  const MessageType* const types[] = {&ItemDictionaryMessage::kType, &GameTypeMessage::kType,
                                      model.Find("Tarnix.Currency.GameCurrencyListMessage")};
  ASSERT_NE(types[2], nullptr);
  ASSERT_EQ(types[2]->shape, MessageShape::List);
  // The span holds a single base, the one for the dictionary shape, so nothing given here could
  // add the list.
  ProtobufTemplateManager::InitSerialization(types, {&dictionary, 1}, model);
  // The true is the open-typed flag, which agrees with ItemDictionaryMessage being among the names
  // in the test above.
  EXPECT_THAT(added, testing::ElementsAre(Pair("Tarnix.Items.ItemDictionaryMessage", true)));
  EXPECT_EQ(Testing::CountLogged("BaseType for :Tarnix.Currency.GameCurrencyListMessage is not a "
                                 "template"),
            1)
      << "a list, whose base offers no way to add it";
  EXPECT_EQ(Testing::CountLogged("GameTypeMessage is not"), 0) << "a record of its own fields";
}

}  // namespace
}  // namespace Tarnix
