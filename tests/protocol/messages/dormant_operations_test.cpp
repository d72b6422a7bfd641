// The constructors and operations of the building board's and the puzzle game's messages.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/board_space.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_craft_queue.gen.h"
#include "protocol/messages/dormant/board/craft.gen.h"
#include "protocol/messages/dormant/board/decoration_node.gen.h"
#include "protocol/messages/dormant/board/global_craft_queue.gen.h"
#include "protocol/messages/dormant/board/item_grant.gen.h"
#include "protocol/messages/dormant/puzzle/level_editor.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"
#include "tests/protocol/hex.h"

namespace Tarnix {
namespace {

// Builds the building board's records, in code or from hex, and checks the bytes they write, what
// is read back from those bytes, and the answers of their small operations: ordering, summing,
// scaling, equality and hashing. The expected hex is protobuf wire form, a tag made of field
// number times 8 plus wire type and then the value, so a renumbered field or swapped constructor
// argument shows up as a changed string. Tests share no records; the few helpers make fresh ones
// on every call.
TEST(BoardMessages, CraftEventsCarryTheirHeaders) {
  const struct {
    Ref<IChangeEvent> event;
    std::string_view bytes;
  } cases[] = {
      {New<EnqueueGlobalCraftChangeEventMessage>(7, 12, 0),
       "0A 05 08 03 10 E8 07 10 07 18 0C 20 00"},
      // A cell's events hold the header one level down, beside the cell's id.
      {New<EnqueueCellCraftQueueSlotChangeEventMessage>(5, 12, 0),
       "0A 09 0A 05 08 03 10 E8 07 10 05 10 0C 18 00"},
      {New<StoreCellCraftQueueItemChangeEventMessage>(5, 1, 2, 3, 4),
       "0A 09 0A 05 08 03 10 E8 07 10 05 10 01 18 02 20 03 28 04"},
  };
  // The header is reached through the event's interface, so the same two assignments serve both
  // depths. Time 1000 goes out as the varint E8 07, which is 0x68 + 7 * 128.
  for (const auto& [event, bytes] : cases) {
    event->GetChangeEventMessage()->version = 3;
    event->GetChangeEventMessage()->time = 1000;
    EXPECT_EQ(ToHex(event->Serialize()), bytes);
  }
}

TEST(BoardMessages, FieldsAfterAGapKeepTheirNumbers) {
  const auto item = New<CellBoardItemMessage>();
  item->storage = New<StorageItemMessage>();
  item->storage->capacity = 9;
  // The tag 82 F1 04 decodes to 2 + 113 * 128 + 4 * 16384 = 80002, which is 10000 * 8 + 2: field
  // 10000, length-delimited. Two bytes follow, holding capacity 9.
  EXPECT_TRUE(ToHex(item->Serialize()).ends_with("82 F1 04 02 08 09"));

  const auto world = New<SaveWorldMessage>();
  world->levels = {11, 12};
  // 50 is 10 * 8 + 0, so the levels are field 10, and each number gets its own tag instead of
  // sharing one packed block.
  EXPECT_TRUE(ToHex(world->Serialize()).ends_with("50 0B 50 0C"));
}

TEST(BoardMessages, CellsComeBackAsCellRecords) {
  const auto cell = New<CellMessage>();
  // The largest 64-bit id would be damaged by any narrowing on the way out or back.
  cell->cellId = std::numeric_limits<uint64_t>::max();
  const auto sent = New<BoardMessage>();
  sent->cells = {cell};

  const auto received = ProtobufMessage::Deserialize<BoardMessage>(sent->Serialize());

  ASSERT_EQ(received->cells.size(), 1u);
  // Casting to a reference throws std::bad_cast if the element came back as a type that is not a
  // cell, so this checks the type as well as the id.
  EXPECT_EQ(dynamic_cast<ICellMessage&>(*received->cells[0]).BaseCell().cellId, cell->cellId);
}

// Each run of a board's lists stands for the whole list: a second run, after other fields, takes
// the place of the first rather than adding to it, and one run keeps all of its elements.
TEST(BoardMessages, ASecondRunOfABoardsListsReplacesTheFirst) {
  // Everything in the board is numbered after `id`, so each value read back tells which of the two
  // boards it came from.
  const auto board = [](int id, std::vector<int32_t> tiles) {
    const auto made = New<BoardMessage>();
    const auto cell = New<CellMessage>();
    cell->cellId = static_cast<uint64_t>(id);
    made->cells = {cell};
    const auto citizen = New<CitizenMessage>();
    citizen->id = id;
    made->citizens = {citizen};
    made->userPurchasedItems = {id, id};
    made->ground = New<GroundMessage>();
    const auto block = New<GroundBlockMessage>();
    block->expansionId = id;
    block->groundTiles = std::move(tiles);
    made->ground->groundBlocks = {block};
    made->walls = New<WallFeatureMessage>();
    const auto wall = New<WallMessage>();
    wall->itemId = id;
    made->walls->walls = {wall};
    return made;
  };
  // Two serialized messages laid end to end are themselves one valid message. The second board's
  // fields thus reach the reader as later runs of the same fields, with other fields between them.
  Bytes bytes = board(1, {1, 2})->Serialize();
  const Bytes second = board(2, {3})->Serialize();
  bytes.insert(bytes.end(), second.begin(), second.end());

  const auto received = ProtobufMessage::Deserialize<BoardMessage>(bytes);

  ASSERT_EQ(received->cells.size(), 1u);
  EXPECT_EQ(dynamic_cast<ICellMessage&>(*received->cells[0]).BaseCell().cellId, 2u);
  ASSERT_EQ(received->citizens.size(), 1u);
  EXPECT_EQ(received->citizens[0]->id, 2);
  // One run of two equal numbers keeps both, so replacing works on whole runs and does not remove
  // duplicates.
  EXPECT_EQ(received->userPurchasedItems, (std::vector<int32_t>{2, 2}));
  ASSERT_EQ(received->ground->groundBlocks.size(), 1u);
  // The replacement reaches the lists inside the ground record too: tiles 1 and 2 are gone, not
  // joined by 3.
  EXPECT_EQ(received->ground->groundBlocks[0]->groundTiles, std::vector<int32_t>{3});
  ASSERT_EQ(received->walls->walls.size(), 1u);
  EXPECT_EQ(received->walls->walls[0]->itemId, 2);

  // A new board holds no cells and writes its five numbers alone.
  const auto empty = New<BoardMessage>();
  EXPECT_TRUE(empty->cells.empty());
  EXPECT_TRUE(empty->_cellIdToCellDict.empty());
  EXPECT_EQ(ToHex(empty->Serialize()), "08 00 10 00 18 00 20 00 28 00");
  EXPECT_EQ(New<UserExpansionMessage>(7, 0)->ExpansionState(),
            UserExpansionMessage::UserExpansionState::Complete);
}

TEST(BoardMessages, ServerPositionsSwapAxesAndRoundHalvesToEven) {
  using namespace CellBoard::CellBoardExtensions;
  // The bits are compared, not a decimal value, because the rounding cases below depend on exactly
  // this float.
  EXPECT_EQ(std::bit_cast<uint32_t>(SERVER_TO_CLIENT_SCALE_RATIO), 0x3C088889u);
  // Server z 120 becomes client x 1 and server x 240 becomes client z 2, while y passes through
  // unscaled.
  EXPECT_EQ(ServerToClientVector(240, 5, 120), Vector3(1, 5, 2));

  // The ratio is a little above 1/120, so 300 lands just past 2.5; the ends of the server's range
  // land well within an int's.
  const std::pair<int32_t, int32_t> cases[] = {
      {60, 0}, {-60, 0}, {180, 2}, {300, 3}, {INT32_MAX, 17895698}, {INT32_MIN, -17895698}};
  const auto wall = New<WallMessage>();
  wall->x = 120;
  // In single precision 60 times the ratio is exactly 0.5, which goes to the even 0, and -60 does
  // the same; rounding halves away from zero would give 1 and -1. INT32_MAX / 120 is about
  // 17895697.06, but the slightly large ratio brings it to 17895698.
  for (const auto& [serverZ, clientX] : cases) {
    wall->z = serverZ;
    EXPECT_EQ(wall->RoundedClientX(), clientX) << serverZ;
    EXPECT_EQ(wall->RoundedClientZ(), 1);
  }
}

TEST(BoardMessages, CraftsOrderByLevelThenId) {
  const auto craft = [](int32_t minLevel, int32_t craftId) {
    auto message = New<CraftMessage>();
    message->minLevel = minLevel;
    message->craftId = craftId;
    return message;
  };
  // Level 1 sorts before level 3 although its craft id, 50, is the larger; the id counts only when
  // the levels are equal.
  EXPECT_EQ(craft(1, 50)->CompareTo(*craft(3, 2)), -1);
  EXPECT_EQ(craft(3, 10)->CompareTo(*craft(3, 2)), 1);
  EXPECT_EQ(craft(3, 10)->CompareTo(*craft(3, 10)), 0);
  // Comparing by subtraction would fail here: INT32_MIN - INT32_MAX wraps round to 1 in 32 bits
  // and would give the opposite order.
  EXPECT_EQ(craft(INT32_MIN, 0)->CompareTo(*craft(INT32_MAX, 0)), -1);
}

// A schedule's thresholds order by their value alone, whatever each grants.
TEST(BoardMessages, ThresholdsOrderByTheirValueAlone) {
  const auto threshold = [](int32_t value, int items) {
    auto message = New<ItemGrantsAtThresholdMessage>();
    message->thresholdValue = value;
    for (int i = 0; i < items; ++i) message->itemsToGrant.push_back(New<ItemQuantityMessage>(i, 1));
    return message;
  };
  EXPECT_EQ(threshold(5, 0)->CompareTo(*threshold(10, 3)), -1);
  EXPECT_EQ(threshold(10, 0)->CompareTo(*threshold(5, 3)), 1);
  // Zero items against three still compares as equal, so a result of 0 does not mean that the two
  // records are the same.
  EXPECT_EQ(threshold(5, 0)->CompareTo(*threshold(5, 3)), 0);
  EXPECT_EQ(threshold(INT32_MIN, 0)->CompareTo(*threshold(INT32_MAX, 0)), -1);
}

// Weights that add up past 32 bits give their whole sum, where it wrapped round to 1.
TEST(BoardMessages, TotalWeightIsTheWholeSumAndIsSummedOnce) {
  const auto type = ProtobufMessage::Deserialize<DecorationNodeTypeMessage>(
      FromHex("0A 06 10 FF FF FF FF 0F 0A 02 10 02"));
  // The entries weigh 4294967295 and 2, so the sum needs more than 32 bits.
  EXPECT_EQ(type->TotalWeight(), 4294967297u);

  // The first call fixed the total, so taking away the entry of weight 2 changes nothing. Entries
  // have to be in place before the weight is first asked for.
  type->DecorationNodeTypeEntries().pop_back();
  EXPECT_EQ(type->TotalWeight(), 4294967297u);
}

// An empty place among the entries weighs nothing, as the draw over them skips it.
TEST(BoardMessages, TotalWeightPassesOverAnEmptyEntry) {
  const auto type =
      ProtobufMessage::Deserialize<DecorationNodeTypeMessage>(FromHex("0A 02 10 04 0A 02 10 02"));
  auto& entries = type->DecorationNodeTypeEntries();
  // The gap goes in before the first call to TotalWeight, since a total already summed would hide
  // how the null entry is treated.
  entries.insert(entries.begin() + 1, nullptr);
  EXPECT_EQ(type->TotalWeight(), 6u);
}

// Without a tile type the slot's tile stays unset, which is a different state from a tile whose
// type is 0.
Ref<TileSlotMessage> Slot(int32_t x, int32_t y, std::optional<int32_t> tileType = {}) {
  auto slot = New<TileSlotMessage>();
  slot->x = x;
  slot->y = y;
  if (tileType) {
    auto tile = New<TileMessage>();
    tile->type = *tileType;
    slot->tile = tile;
  }
  return slot;
}

TEST(BoardMessages, TileSlotsCompareAndHashByValue) {
  EXPECT_TRUE(Slot(1, 2, 3)->Equals(Slot(1, 2, 3).Get()));
  EXPECT_TRUE(Slot(1, 2)->Equals(Slot(1, 2).Get()));
  EXPECT_FALSE(Slot(1, 2, 3)->Equals(Slot(1, 2, 4).Get()));
  EXPECT_FALSE(Slot(1, 2, 3)->Equals(Slot(2, 1, 3).Get()));
  // A tile missing on one side is tried both ways round, because either the receiver or the
  // argument may be the one without it.
  EXPECT_FALSE(Slot(1, 2, 3)->Equals(Slot(1, 2).Get()));
  EXPECT_FALSE(Slot(1, 2)->Equals(Slot(1, 2, 3).Get()));
  EXPECT_FALSE(Slot(1, 2)->Equals(nullptr));

  // With no tile the hash is x * 397 ^ y: 794 ^ 3 = 793. A tile adds another step, as in the next
  // line: 0 * 397 ^ 1 = 1, then 1 * 397 ^ 3 = 398.
  EXPECT_EQ(Slot(2, 3)->GetHashCode(), 793);
  EXPECT_EQ(Slot(0, 1, 3)->GetHashCode(), 398);
  // INT32_MAX * 397 keeps its low 32 bits, 2147483648 - 397 = 2147483251. Multiplying again and
  // applying tile type 5 gives 2147326039 ^ 5 = 2147326034.
  EXPECT_EQ(Slot(INT32_MAX, 0)->GetHashCode(), 2147483251);
  EXPECT_EQ(Slot(INT32_MAX, 0, 5)->GetHashCode(), 2147326034) << "both products wrap";
}

}  // namespace
}  // namespace Tarnix
