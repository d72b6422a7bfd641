// The wire form of the items, payouts, gates, orders, loot, crafts, levels and puzzle records: the
// bytes each writes, and how a reader treats repeated fields, packed numbers and typed values.
#include <gtest/gtest.h>

#include "protocol/messages/core/item.gen.h"
#include "protocol/messages/core/payout.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/craft.gen.h"
#include "protocol/messages/dormant/board/decoration_node.gen.h"
#include "protocol/messages/dormant/board/global_craft_queue.gen.h"
#include "protocol/messages/dormant/board/item_grant.gen.h"
#include "protocol/messages/dormant/board/loot.gen.h"
#include "protocol/messages/dormant/board/order_board.gen.h"
#include "protocol/messages/dormant/puzzle/boost_sale.gen.h"
#include "protocol/messages/dormant/puzzle/events/replay_event_progress.gen.h"
#include "protocol/messages/dormant/puzzle/gate.gen.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "protocol/messages/dormant/puzzle/level_editor.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"
#include "protocol/messages/dormant/puzzle/replay_event_notice.gen.h"
#include "tests/protocol/messages/wire_cases.h"

namespace Tarnix {
namespace {

// Compares whole records with their exact hex, then decodes hand-written hex to pin down how
// readers treat input that the writers would not produce themselves. Expected strings follow
// protobuf's wire form, so they show field numbers, field order and which fields are left out.
// Reading is not uniform: some repeated fields gather elements from the whole message, while list
// records keep the last run, and both behaviours are fixed here. Later tests cover enum checks,
// type names carried by dictionary values, request method names and leaderboard lists. Each test
// builds its own records.
TEST(BoardWire, RecordsWriteTheirValueFieldsAndLeaveOutWhatIsUnset) {
  // With no item the repeated field leaves no trace in the bytes, not even an empty one.
  const auto threshold = [](bool withItem) {
    auto record = New<ItemGrantsAtThresholdMessage>();
    record->thresholdValue = 5;
    if (withItem) record->itemsToGrant.push_back(New<ItemQuantityMessage>(7, 3));
    return record;
  };
  // Used below for a list with a null between pools 1 and 2. The writer passes over the null, so
  // the bytes hold two elements and a reader cannot tell that there was a gap.
  const auto pool = [](int32_t id) {
    auto record = New<PayoutPoolMessage>();
    record->poolId = id;
    return record;
  };
  // This header replaces the one that the event's constructor makes. The case without it still
  // writes a header, 0A 04 08 00 10 00, with version and time at zero.
  auto header = New<ChangeEventMessage>();
  header->version = 3;
  header->time = 1000;

  // Numbers and flags are written even at zero, so a new gate options record takes eight bytes,
  // while unset records, strings and lists write nothing. Some defaults are therefore the empty
  // string.
  ExpectBytes({
      {New<ItemQuantityMessage>(7, 3), "08 07 10 03"},
      {New<ItemQuantityMessage>(), "08 00 10 00"},
      {threshold(true), "08 05 12 04 08 07 10 03"},
      {threshold(false), "08 05"},
      {With(New<PayoutMessage>(),
            [](auto& m) {
              // Fields 1 and 2 are written and whatever else the payout holds is unset. 50 is 0x32
              // on the wire.
              m.payoutId = 3;
              m.weight = 50;
            }),
       "08 03 10 32"},
      {pool(4), "08 04"},
      {New<PayoutPoolListMessage>(std::vector<Ref<PayoutPoolMessage>>{pool(1), nullptr, pool(2)}),
       "0A 02 08 01 0A 02 08 02"},
      {New<GatePassOptionsMessage>(), "08 00 10 00 18 00 20 00"},
      {With(New<GatePassOptionsMessage>(), [](auto& m) { m.passWithTime = true; }),
       "08 00 10 01 18 00 20 00"},
      {With(New<GateMessage>(),
            [](auto& m) {
              // Four distinct values, so that two swapped field numbers would change the bytes.
              m.sourceId = 1;
              m.requiredGems = 2;
              m.requiredFriends = 3;
              m.maturityTime = 4;
            }),
       "08 01 10 02 18 03 20 04"},
      {New<GateProgressMessage>(), "08 00 10 00"},
      {With(New<BoostSalePackageMessage>(),
            [](auto& m) {
              // The two criteria go out as 38 01 38 02, field 7 once per number. Field 5 is unset
              // and missing from the bytes, yet the fields after it keep their numbers.
              m.packageCriteria = {1, 2};
              m.isActive = true;
            }),
       "08 00 10 00 18 00 20 00 30 00 38 01 38 02 48 01"},
      {New<OrderMessage>(), "28 00 30 00 38 00"},
      {With(New<SingleOrderItemRequirementMessage>(),
            [](auto& m) {
              // Each field gets a value of its own, so the bytes also fix which count is field 2
              // and which is field 3.
              m.itemId = 4;
              m.fulfilledCount = 1;
              m.requiredCount = 3;
            }),
       "08 04 10 01 18 03"},
      {New<SingleOrderSlotMessage>(), "08 00 20 00 30 00"},
      {New<OrderTicketListMessage>(), "10 00 18 00"},
      {New<UserBufferedOrdersMessage>(), "10 00"},
      {New<OrderItemRewardsComponentMessage>(), ""},
      {New<UserActiveOrdersPerBoardDictionaryMessage>(
           OrderedMap<int32_t, Ref<ActiveOrdersDictionaryMessage>>{
               {7, New<ActiveOrdersDictionaryMessage>()}}),
       "08 07 12 00"},
      {With(New<BaseLootDropMessage>(),
            [](auto& m) {
              // The item reward sits far from the other fields: the tag A2 06 is 34 + 6 * 128 =
              // 802, or 100 * 8 + 2, meaning field 100, length-delimited.
              m.id = 5;
              m.itemRewardMessage = New<LootDropItemRewardMessage>();
              m.itemRewardMessage->itemId = 3;
              m.itemRewardMessage->itemQuantity = 2;
            }),
       "08 05 18 00 20 00 28 00 30 00 A2 06 04 08 03 10 02"},
      {New<UserLootTrackingMessage>(12, 0), "08 0C 10 00"},
      {New<LootEntryMessage>(), "10 00 18 00"},
      {New<ItemLootMessage>(), "08 00 10 00 18 00 30 00 38 00 40 00 48 00 58 00"},
      {New<LootDropListMessage>(), ""},
      {With(New<DecorationNodeTypeEntryMessage>(),
            [](auto& m) {
              // The weight is unsigned, so its largest value takes five bytes, FF FF FF FF 0F. The
              // same bits treated as a signed -1 would be extended to 64 bits and take ten.
              m.nodeId = 7;
              m.weight = 4294967295u;
            }),
       "08 07 10 FF FF FF FF 0F"},
      {New<CraftMessage>(), "08 00 30 00 38 00 40 00 48 00 50 00 58 00 60 00 68 00 70 00 78 00"},
      {With(New<EnqueueGlobalCraftChangeEventMessage>(7, 12, 0),
            [&](auto& m) { m.SetChangeEventMessage(header); }),
       "0A 05 08 03 10 E8 07 10 07 18 0C 20 00"},
      {New<EnqueueGlobalCraftChangeEventMessage>(7, 12, 0), "0A 04 08 00 10 00 10 07 18 0C 20 00"},
      {With(New<UserGlobalCraftStateMessage>(), [](auto& m) { m._state = 2; }), "08 00 10 02"},
      {New<UserGlobalCraftQueueMessage>(), "08 00 10 00 20 00"},
      {With(New<LevelDataMessage>(), [](auto& m) { m.childIds = {4, 5}; }),
       "08 00 10 04 10 05 20 00 28 00 30 00 38 00"},
      {With(New<LevelsLeaderboardMessage>(),
            [](auto& m) { m.progress = New<LevelsLeaderboardLevelMapMessage>(); }),
       "08 00 1A 00"},
      {New<PuzzleItemRewardListMessage>(), ""},
  });
}

TEST(BoardWire, AStorageItemWritesItsStorageLastUnderFieldTenThousand) {
  auto item = New<CellBoardItemMessage>();
  // Taken before the storage is set, to show that the field leaves no tag behind when it is
  // absent.
  std::string plain = ToHex(item->Serialize());
  EXPECT_EQ(plain.find("82 F1 04"), std::string::npos);

  item->storage = New<StorageItemMessage>();
  item->storage->capacity = 9;
  const std::string bytes = ToHex(item->Serialize());
  ASSERT_GE(bytes.size(), plain.size());
  // Six bytes printed as hex pairs with spaces between them make 6 * 2 + 5 = 17 characters. Being
  // at the very end shows that the storage follows every other field.
  EXPECT_EQ(bytes.substr(bytes.size() - 17), "82 F1 04 02 08 09");
  EXPECT_EQ(Decode<CellBoardItemMessage>(bytes)->storage->capacity, 9);
}

TEST(BoardWire, ArraysOfPlainRecordsGatherEveryRunWhileListRecordsKeepTheLast) {
  // Parts 1 and 2 arrive with the category between them.
  const auto item = Decode<CellBoardItemMessage>("6A 04 08 01 10 01 08 05 6A 04 08 02 10 02");
  // Both parts survive although field 1, the category, splits them. 6A is 13 * 8 + 2, the tag for
  // the parts.
  ASSERT_EQ(item->parts.size(), 2u);
  EXPECT_EQ(item->parts[0]->partId, 1);
  EXPECT_EQ(item->parts[1]->partId, 2);
  EXPECT_EQ(item->category, 5);

  // An unknown field between two runs of the list's elements.
  const auto list = Decode<ItemListMessage>("0A 02 08 01 10 01 0A 02 08 02");
  // Item 1 is lost: once another field has come between, the next element starts the list afresh,
  // even though the reader does not know that field.
  ASSERT_EQ(list->values.size(), 1u);
  EXPECT_EQ(list->values[0]->itemId, 2);

  const auto granted =
      Decode<UserScheduledItemGrantPerThresholdMessage>("0A 04 08 01 10 01 0A 04 08 02 10 02");
  // Here the two elements are neighbours, and the second joins the first.
  ASSERT_EQ(granted->itemQuantities.size(), 2u);
  EXPECT_EQ(granted->itemQuantities[1]->itemId, 2);

  const auto pool = Decode<PayoutPoolMessage>("12 02 08 01 08 04 12 02 08 02");
  // The pool's own id, 08 04, stands between the payouts and does not end the list, unlike in the
  // item list above.
  ASSERT_EQ(pool->payoutMessages.size(), 2u);
  EXPECT_EQ(pool->payoutMessages[1]->payoutId, 2);

  const auto craft = Decode<CraftMessage>("1A 02 08 01 1A 02 08 02");
  EXPECT_EQ(craft->parts.size(), 2u);
}

TEST(BoardWire, NumberArraysReadPackedOrOneByOne) {
  const std::vector<int32_t> expected{1, 2};
  // 3A is 7 * 8 + 2, one block of two bytes holding both numbers; 38 in the next line is 7 * 8 +
  // 0, one number for each tag. A reader has to take both forms, whichever one the writer uses.
  EXPECT_EQ(Decode<BoostSalePackageMessage>("3A 02 01 02")->packageCriteria, expected);
  EXPECT_EQ(Decode<BoostSalePackageMessage>("38 01 38 02")->packageCriteria, expected);
  EXPECT_EQ(Decode<LootPoolMessage>("1A 02 01 02")->lootDropIds, expected);
  EXPECT_EQ(Decode<LootPoolMessage>("18 01 18 02")->lootDropIds, expected);
  const std::vector<int32_t> children{4, 5};
  EXPECT_EQ(Decode<LevelDataMessage>("12 02 04 05")->childIds, children);
  // A message holding nothing but field 1 decodes with an empty list of parents.
  EXPECT_TRUE(Decode<LevelDataMessage>("08 03")->parentIds.empty());
}

TEST(BoardWire, RewardKindsAreCheckedAgainstTheirList) {
  auto reward = New<RewardItemMessage>();
  reward->rewardType = RewardItemMessage::ItemRewardType::ITEM_REWARD_TYPE_AFFECT_STAT;
  // The kind is written as its number, 0C or 12, so the enum's values are part of the wire form
  // and cannot be renumbered freely.
  EXPECT_EQ(ToHex(reward->Serialize()), "08 0C 10 00");
  EXPECT_EQ(Decode<RewardItemMessage>("08 0C")->rewardType,
            RewardItemMessage::ItemRewardType::ITEM_REWARD_TYPE_AFFECT_STAT);
  // 10, 11 and 26 are refused. 10 and 11 lie just below the accepted 12, so the check goes by the
  // listed values and not by a simple upper limit.
  for (const auto* bytes : {"08 0A", "08 0B", "08 1A"}) {
    EXPECT_ANY_THROW(Decode<RewardItemMessage>(bytes)) << bytes;
  }
  // The writer makes the same check, so a number forced in by a cast throws here and does not
  // reach a reader.
  reward->rewardType = static_cast<RewardItemMessage::ItemRewardType>(10);
  EXPECT_ANY_THROW(reward->Serialize());
}

TEST(BoardWire, DictionaryValuesOfAnyTypeCarryTheirTypeNames) {
  // The values travel with the name of their type, and the reader uses it to build the right
  // record. The three dictionaries cover both string and integer keys.
  auto orders = New<ActiveOrdersDictionaryMessage>();
  orders->data["a"] = New<OrderMessage>();
  const auto decodedOrders = Decode<ActiveOrdersDictionaryMessage>(ToHex(orders->Serialize()));
  EXPECT_TRUE(As<OrderMessage>(*decodedOrders->data.Find("a")));

  auto queues = New<GlobalCraftQueueDictionaryMessage>();
  queues->data[3] = New<GlobalCraftQueueMessage>();
  const auto decodedQueues = Decode<GlobalCraftQueueDictionaryMessage>(ToHex(queues->Serialize()));
  EXPECT_TRUE(As<GlobalCraftQueueMessage>(*decodedQueues->data.Find(3)));

  auto progress = New<LevelProgressDictionaryMessage>();
  progress->data[1] = New<LevelProgressMessage>();
  const auto bytes = progress->Serialize();
  // The full dotted name appears as plain text in the bytes. Changing it would change the wire
  // form, and data already written would still carry the old name.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Tarnix.Levels.LevelProgressMessage"),
            std::string::npos);
  EXPECT_TRUE(As<LevelProgressMessage>(
      *ProtobufMessage::Deserialize<LevelProgressDictionaryMessage>(bytes)->data.Find(1)));
}

TEST(BoardWire, TheBoardRequestsNameTheirMethodsAndWaitForNothing) {
  const auto unlock = New<UnlockAllLevelsMessage>();
  // The constructor fills in the method name, so a request is ready to send without further setup.
  EXPECT_EQ(unlock->requestMessage->method, "unlockAllLevels");
  EXPECT_FALSE(unlock->requestMessage->IsBlockingCall());
  // 0A is 1 * 8 + 2: the request record is field 1 and comes first.
  EXPECT_EQ(ToHex(unlock->Serialize()).substr(0, 2), "0A");
  EXPECT_EQ(Decode<UnlockAllLevelsMessage>(ToHex(unlock->Serialize()))->requestMessage->method,
            "unlockAllLevels");

  auto world = New<SaveWorldMessage>();
  EXPECT_EQ(world->requestMessage->method, "saveWorld");
  EXPECT_FALSE(world->requestMessage->IsBlockingCall());
  world->width = 1.5f;
  world->levels = {11, 12};
  const std::string bytes = ToHex(world->Serialize());
  // 1D is 3 * 8 + 5, a four-byte float in field 3. 1.5f is 0x3FC00000, written with its low byte
  // first.
  EXPECT_NE(bytes.find("1D 00 00 C0 3F"), std::string::npos);
  // Four bytes print as 4 * 2 + 3 = 11 characters: levels 11 and 12, each under its own tag for
  // field 10.
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "50 0B 50 0C");
  // The method name does not follow from the class name, so it has to be checked as a literal.
  EXPECT_EQ(New<SaveEditedLevelDataMessage>()->requestMessage->method, "saveLevelForLevelEditor");

  auto notice = New<ReplayEventNoticeMessage>();
  EXPECT_EQ(notice->ControllerNamespaceAndClassName(),
            "Tarnix.Game.ReplayEvent.UI.ReplayEventEndViewController");
}

TEST(BoardWire, ReplayEventStandingsWriteEveryNumberAndReadTheirListsInPlace) {
  ExpectBytes({
      {New<ReplayEventProgressMessage>(), "08 00 10 00 18 00 20 00"},
      {New<ReplayEventLeaderboardUserMessage>(), "08 00 10 00 20 00 30 00 38 00"},
      {New<UserReplayEventLeaderboardInfoMessage>(), "08 00 10 00 18 00 20 00 28 00"},
      {With(New<ReplayEventLifetimeLeagueMessage>(), [](auto& m) { m.data[3] = 7; }),
       "08 03 10 07"},
  });
  // The map travels as keys in field 1 and values in field 2, matched by position. Here both are
  // packed, 0A 01 03 and 12 01 07, and give the same pair as the unpacked 08 03 10 07 above.
  const auto packed = Decode<ReplayEventLifetimeLeagueMessage>("0A 01 03 12 01 07");
  ASSERT_TRUE(packed);
  ASSERT_EQ(packed->data.size(), 1u);
  EXPECT_EQ(packed->data[3], 7);

  auto friends = New<ReplayEventLeaderboardUserListMessage>();
  friends->values.push_back(
      With(New<ReplayEventLeaderboardUserMessage>(), [](auto& m) { m.userId = 4; }));
  auto board = New<ReplayEventProgressLeaderboardMessage>();
  board->friendsList = friends;
  const auto read = Decode<ReplayEventProgressLeaderboardMessage>(ToHex(board->Serialize()));
  // An ASSERT ends the test at once, so the lines below do not follow a null record or list.
  ASSERT_TRUE(read && read->friendsList);
  // The list that was not set comes back as absent, not as an empty record.
  EXPECT_FALSE(read->bucketedList);
  ASSERT_EQ(read->friendsList->values.size(), 1u);
  EXPECT_EQ(read->friendsList->values[0]->userId, 4);
}

}  // namespace
}  // namespace Tarnix
