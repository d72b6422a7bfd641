/*
 * Checks how a record takes over the values of another of its type, and how a descriptor says
 * which elements of a list were replaced, inserted or removed. Most records are written as YAML,
 * then TryPatch changes the local one in place and the outcome is compared by value, by bytes or
 * by identity. A patch that can't be applied leaves the local data alone and logs a line, so
 * several checks look at both.
 */
#include <gmock/gmock.h>

#include "message_yaml/message_yaml.h"
#include "protocol/field_value.h"
#include "protocol/message_type.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/lobby/visits.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/patch_descriptor.h"
#include "tests/protocol/hex.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix {
namespace {

// Makes a record from a type name known at run time, for tables that mix types; the tests that
// know the type use MessageYaml::Parse. The name must be one that FindType knows, as its result is
// used unchecked.
Ref<ProtobufMessage> FromYaml(std::string_view typeName, const std::string& yaml) {
  Ref<ProtobufMessage> message = MessageYaml::FindType(typeName)->make();
  MessageYaml::MergeText(yaml, *message);
  return message;
}

// The descriptor lists the touched positions, then the inserted and the removed ones, counted over
// the old list with the insertions put in. In the first row, 0 inserts Y, 1 replaces A by A2, 2
// removes B, 3 isn't listed and keeps C, and 4 inserts X. The patch's elements are used in order
// at the touched positions that aren't removals.
TEST(Patching, ListsFollowTheDescriptorOrStayAsTheyWere) {
  // Null marks a refusal, since an empty string is already a proper result: the list with
  // everything removed.
  constexpr const char* kRefused = nullptr;
  const struct {
    const char* patch;  // null for no patch record
    // The refused rows show the limits. Touched positions must rise and lie within the list,
    // inserted and removed ones must be among them, and none may be both. Too few elements are
    // refused, while a spare one is ignored, as in the row that gives "A, X, C".
    PatchDescriptor descriptor;
    const char* result;
  } kCases[] = {
      {"Y, A2, X", {{0, 1, 2, 4}, {0, 4}, {2}}, "Y, A2, C, X"},
      {"X", {{0, 1}, {1}, {0}}, "X, B, C"},
      {"X, Y, Z", {{1}, {}, {}}, "X, Y, Z"},
      {"X, Y", {{1}, {}, {}}, "A, X, C"},
      {"X", {{0, 1, 2, 3}, {3, 3}, {2, 1, 0}}, "X"},
      {nullptr, {{1}, {}, {1}}, "A, C"},
      {nullptr, {{0, 1, 2}, {}, {0, 1, 2}}, ""},
      {nullptr, {}, "A, B, C"},
      {nullptr, {{}, {}, {1}}, kRefused},
      {nullptr, {{0, 1}, {}, {1}}, kRefused},
      {"X", {}, kRefused},
      {"X", {{3}, {}, {}}, kRefused},
      {"X", {{-1}, {}, {}}, kRefused},
      {"X", {{0, 1}, {}, {}}, kRefused},
      {"X, Y", {{1, 0}, {}, {}}, kRefused},
      {"X", {{0}, {9}, {}}, kRefused},
      {"X", {{0}, {}, {9}}, kRefused},
      {"X", {{0}, {0}, {0}}, kRefused},
      {"X", {{0}, {1}, {}}, kRefused},
      // An insertion before a removal in one gap, and both around a kept element.
      {"X", {{0, 1}, {0}, {1}}, "X, B, C"},
      {"X, Y", {{0, 1, 3, 4}, {0, 3}, {1, 4}}, "X, B, Y"},
  };
  const auto list = [](const std::string& elements) {
    return MessageYaml::Parse<StringArrayMessage>("data: [" + elements + "]");
  };
  int refusals = 0;
  for (const auto& each : kCases) {
    SCOPED_TRACE(&each - kCases);
    const auto local = list("A, B, C");
    local->TryPatch(each.patch ? list(each.patch) : nullptr, each.descriptor);
    EXPECT_EQ(local->data, list(each.result ? each.result : "A, B, C")->data);
    refusals += each.result == kRefused;
    // The log count runs on over the rows, so a refused row must add exactly one line and any
    // other row none.
    EXPECT_EQ(Testing::CountLogged("Invalid patched collection for field data"), refusals);
  }
}

// Comparing bytes covers the whole record, including fields that a row doesn't mention. An
// enumerator may be given by name or by number, so errorType: HTTPError and errorType: 1 come to
// the same.
TEST(Patching, EachKindOfFieldHasItsRule) {
  const struct {
    const char* rule;
    const char* type;
    const char* local;
    const char* patch;
    const char* result;
  } kCases[] = {
      {"zero and absent change nothing", "ErrorMessage",
       "{message: a, code: 1, errorType: HTTPError}", "{}", "{message: a, code: 1, errorType: 1}"},
      {"an empty string replaces", "ErrorMessage", "{message: a}", "{message: '', code: 2}",
       "{message: '', code: 2}"},
      {"sub-records are patched in place", "CallResultMessage",
       "{success: true, error: {message: a, code: 1}}", "{error: {code: 2}, session: {token: t}}",
       "{success: true, error: {message: a, code: 2}, session: {token: t}}"},
      {"a dictionary upserts", "IntToStringDictionaryMessage", "{2: b, 1: a}", "{3: d, 2: c}",
       "{2: c, 1: a, 3: d}"},
      {"a dictionary's records are replaced whole", "FeaturedRoomInfoMapMessage",
       "{1: {roomId: 1, displayImage: a}}", "{1: {roomId: 2}}", "{1: {roomId: 2}}"},
      {"an absent list is taken over", "IntArrayMessage", "{}", "{data: [1, 2]}", "{data: [1, 2]}"},
      {"bytes of the same length", "SelfDescribingProtobufMessage", "{messageData: YWJj}",
       "{messageData: eHl6}", "{messageData: eHl6}"},
      {"bytes of another length", "SelfDescribingProtobufMessage", "{messageData: YWJj}",
       "{messageData: eA==}", "{messageData: YWJj}"},
      {"an open type of the same type", "TileSlotMessage", "{tile: {ErrorMessage: {message: a}}}",
       "{tile: {ErrorMessage: {code: 2}}}", "{tile: {ErrorMessage: {message: a, code: 2}}}"},
      {"an open type of another type", "TileSlotMessage", "{tile: {ErrorMessage: {code: 2}}}",
       "{tile: {IntToIntDictionaryMessage: {1: 2}}}",
       "{tile: {IntToIntDictionaryMessage: {1: 2}}}"},
  };
  for (const auto& [rule, type, local, patch, result] : kCases) {
    const Ref<ProtobufMessage> message = FromYaml(type, local);
    message->TryPatch(FromYaml(type, patch));
    EXPECT_EQ(ToHex(message->Serialize()), ToHex(FromYaml(type, result)->Serialize())) << rule;
  }
}

TEST(Patching, UntouchedRecordsKeepTheirIdentity) {
  const auto rooms = MessageYaml::Parse<RoomListMessage>("[roomId: 1, roomId: 2, roomId: 3]");
  // Copies the references, not the rooms, so that the last check can tell a kept room from an
  // equal copy.
  const std::vector<Ref<RoomMessage>> before = rooms->values;
  const auto replacement = New<RoomMessage>();

  // Without a descriptor, lists of equal length are matched by position. A null leaves the local
  // room in place, and the third room gives way to the patch's own object.
  rooms->TryPatch(
      New<RoomListMessage>(std::vector<Ref<RoomMessage>>{nullptr, nullptr, replacement}));
  // Removes the middle room by position alone; the two around it must stay the same objects.
  rooms->TryPatch(nullptr, PatchDescriptor({1}, {}, {1}));
  EXPECT_TRUE(rooms->values == (std::vector{before[0], replacement}));
}

TEST(Patching, AResizedListIsMadeByItsRecord) {
  const FieldValues none;
  const auto ids = New<VisitedRoomIdListMessage>();
  ids->SetValueForField(0, ids->CreateNewListWithSize(3, none));
  EXPECT_THAT(ids->values, ::testing::ElementsAre(0, 0, 0));

  const auto quests = MessageYaml::Parse<QuestListMessage>("[questId: 1, questId: 2, questId: 3]");
  const FieldValues empty = quests->CreateNewListWithSize(3, none);
  // The size comes first because all_of is true of an empty range.
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_TRUE(std::ranges::all_of(empty, &FieldValue::IsMissingRecord));

  quests->TryPatch(nullptr, PatchDescriptor({1}, {}, {1}));
  ASSERT_EQ(quests->values.size(), 2u);
  EXPECT_EQ(quests->values[0]->questId, 1);
  EXPECT_EQ(quests->values[1]->questId, 3);

  // A record of fields of its own makes a list of its element's kind.
  const auto texts = MessageYaml::Parse<StringArrayMessage>("data: [a]");
  // The present values are passed along to show what kind of element to make. With none to go by,
  // the call below throws.
  texts->SetValueForField(0, texts->CreateNewListWithSize(2, texts->GetValueForField(0)));
  EXPECT_THAT(texts->data, ::testing::ElementsAre("", ""));
  EXPECT_THROW(texts->CreateNewListWithSize(2, none), ArgumentError);
}

// A field whose entry gives no way to its member is refused by name, read or written, rather than
// reached through nothing.
TEST(Patching, AFieldWithoutItsMemberIsRefusedByName) {
  const auto ids = New<VisitedRoomIdListMessage>();
  const MetaFieldInfo ghost{.name = "ghost", .number = 9};
  FieldValues values;
  // Caught by hand rather than with EXPECT_THROW, because the text of the error, with the type and
  // field in it, is checked too.
  try {
    ghost.GetValue(*ids, values);
    ADD_FAILURE() << "read";
  } catch (const MissingFieldError& error) {
    EXPECT_STREQ(error.what(), "VisitedRoomIdListMessage has no field ghost");
  }
  EXPECT_THROW(ghost.SetValue(*ids, values), MissingFieldError);
}

// Both types keep their numbers in a field called data, so the refusal has to come from the type
// and not from the fields.
TEST(Patching, APatchOfAnotherTypeIsIgnored) {
  const auto local = MessageYaml::Parse<IntArrayMessage>("data: [1]");
  local->TryPatch(MessageYaml::Parse<LongArrayMessage>("data: [2]"));
  EXPECT_THAT(local->data, ::testing::ElementsAre(1));
  EXPECT_EQ(Testing::CountLogged("Invalid Patch Type: Tarnix.Core.Protobuf.LongArrayMessage."), 1);
}

}  // namespace
}  // namespace Tarnix
