/*
 * Checks how YAML text becomes protocol messages. Parse builds a message of a type known at
 * compile time, while MergeText fills one made from a type name looked up at run time. The cases
 * cover lists, dictionaries, anchors with merge keys, the written forms of a colour, and the error
 * text a mistake gives.
 */
#include "message_yaml/message_yaml.h"

#include <gmock/gmock.h>

#include "base/format.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix {
namespace {

using ::testing::ElementsAre;

TEST(MessageYaml, ReadsListsDictionariesAndSharedBases) {
  const auto rooms = MessageYaml::Parse<RoomListMessage>(R"(
    - &garden
      roomId: 1
      displayName: Moonlit Garden
      color: 0xFFFFFFFE
      winPatternIds: [1, 2]
      powerUpCooldownSchedule: {3: 1.5, 1: 2}
      roomReward: {cashPerGame: 10, experiencePerGame: 5}
    - roomId: 2
      <<: *garden
      winPatternIds: [3]
      powerUpCooldownSchedule: ~
      roomReward: {cashPerGame: 20}
  )");
  ASSERT_EQ(rooms->values.size(), 2);
  const RoomMessage& first = *rooms->values[0];
  // 0xFFFFFFFE is past a signed 32-bit maximum, so its bits are kept and read as -2.
  EXPECT_EQ(first.color, -2);
  // Keys stay in the order written, 3 before 1, and aren't sorted.
  EXPECT_THAT(first.powerUpCooldownSchedule->data.Keys(), ElementsAre(3, 1));
  EXPECT_EQ(first.roomReward->cashPerGame, 10);

  // The room's own keys win over the merged ones wherever "<<" stands: the list is replaced, and ~
  // clears the schedule. The nested reward merges field by field, so 20 is its own and 5 comes
  // from the garden.
  const RoomMessage& second = *rooms->values[1];
  EXPECT_EQ(second.roomId, 2);
  EXPECT_EQ(second.displayName, "Moonlit Garden");
  EXPECT_THAT(second.winPatternIds, ElementsAre(3));
  EXPECT_FALSE(second.powerUpCooldownSchedule);
  EXPECT_EQ(second.roomReward->cashPerGame, 20);
  EXPECT_EQ(second.roomReward->experiencePerGame, 5);
}

// A room's colour as the art writes it, or as the wire carries it: all the same colour.
TEST(MessageYaml, ReadsAColourInEachOfItsForms) {
  // The six-digit form has no alpha and gets FF, which makes it equal to 0xFF7AC0FF.
  for (const char* color : {"-8732417", "0xFF7AC0FF", "0XFF7AC0FF", "'#FF7AC0'", "'#ff7ac0ff'"}) {
    const auto room = MessageYaml::Parse<RoomMessage>(Format("color: {0}", color));
    EXPECT_EQ(room->color, -8732417) << color;
  }
}

TEST(MessageYaml, MistakesNameTheirLine) {
  const struct {
    const char* type;
    const char* yaml;
    const char* error;
  } kCases[] = {
      {"ErrorMessage", "code: 1\ncoed: 2", "YAML:2: ErrorMessage has no field 'coed'"},
      {"ErrorMessage", "code: 3000000000", "YAML:1: 'code' can't hold '3000000000'"},
      {"ErrorMessage", "message: [a]", "'message' can't hold"},
      {"ErrorMessage", "errorType: Fatal", "has no value 'Fatal'"},
      {"ErrorMessage", "[1]", "is a map of its fields"},
      {"ErrorMessage", "{code: 1", "line 1"},
      {"ErrorMessage", "&self {<<: *self}", "contains itself"},
      {"IntArrayMessage", "data: 1", "'data' is a sequence"},
      {"TileSlotMessage", "tile: {MysteryBoxDataMessage: {}}", "exactly one message type"},
      {"RoomMessage", "color: '#FF7AC'", "a colour is #RRGGBB or #RRGGBBAA"},
      {"RoomMessage", "color: '#FF7AC0FG'", "a colour is #RRGGBB or #RRGGBBAA"},
  };
  for (const auto& each : kCases) {
    EXPECT_THAT(
        [&] { MessageYaml::MergeText(each.yaml, *MessageYaml::FindType(each.type)->make()); },
        ::testing::ThrowsMessage<MessageYaml::YamlError>(::testing::HasSubstr(each.error)));
  }
}

}  // namespace
}  // namespace Tarnix
