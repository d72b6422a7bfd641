/*
 * Pins the exact bytes of change events and the ways their header, which carries version and time,
 * is reached. Messages are built in place and compared as hex, so a changed field number, default
 * or write order makes a row fail. Depending on the event, the header sits in the event itself, in
 * a cell record or in a nested purchase, and GetChangeEventMessage hides that difference. The
 * later tests cover absent headers, snapshots taken by lists and loot, and repeated fields.
 */
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/change_events/world_events.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "protocol/messages/dormant/board/expansion_events.gen.h"
#include "protocol/messages/dormant/board/order_events.gen.h"
#include "protocol/messages/dormant/board/wall_tile_events.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"
#include "protocol/type_model.h"
#include "tests/protocol/messages/wire_cases.h"

namespace Tarnix {
namespace {

// Writes through the header the event already holds and returns the same object, so it fits inside
// a table row. Pass an event built with a header: GetChangeEventMessage gives null for some events
// made without arguments.
template <typename T>
Ref<T> Stamped(Ref<T> event, uint32_t version, int64_t time) {
  event->GetChangeEventMessage()->version = version;
  event->GetChangeEventMessage()->time = time;
  return event;
}

// The low three bits of a key byte are the wire type and the rest is the field number, so 0A is
// field 1 with a length and 10 is field 2 as a varint. A new header reads 0A 04 08 00 10 00: four
// bytes, version 0, time 0. Cell events wrap it once more: MoveCell gives 0A 08 around the six
// header bytes and 10 07 for cell 7.
TEST(ChangeEvents, EncodeExactly) {
  using Core::ChangeEvents::BuyAllItemsChangeEventSource;
  // Key 1 stands before key 0 to show that insertion order is kept: 08 01 08 00, then 10 08 10 09.
  // Sorting by key would swap both pairs.
  const OrderedMap<int32_t, int32_t> balances = {{1, 8}, {0, 9}};
  ExpectBytes({
      {New<LocalNotificationsCanceledChangeEventMessage>(), "0A 04 08 00 10 00 12 00"},
      {New<UpdateUserStatChangeEventMessage>(1, "k", ""), "0A 04 08 00 10 00 12 01 6B 20 01"},
      {New<AddExperienceChangeEventMessage>(), "10 00"},
      {DebugCurrencyChangeEventMessage::MakeSpendCurrencyChangeEventMessage(nullptr),
       "0A 04 08 00 10 00 18 01"},
      {New<InterstitialAdsSeenChangeEventMessage>(1000), "0A 05 08 00 10 E8 07"},
      {New<SendClientCurrencyStateChangeEventMessage>(std::vector<Ref<GameCurrencyAmountMessage>>(),
                                                      balances),
       "0A 04 08 00 10 00 1A 08 08 01 08 00 10 08 10 09"},
      {New<SendClientPuzzleInventoryStateChangeEventMessage>(OrderedMap<int32_t, int32_t>()),
       "0A 04 08 00 10 00 12 00"},
      // The n-th value belongs to the n-th key.
      {New<SendClientPuzzleInventoryStateChangeEventMessage>(
           OrderedMap<int32_t, int32_t>{{5, 6}, {1, 2}}),
       "0A 04 08 00 10 00 12 08 08 05 08 01 10 06 10 02"},
      // No thresholds, no field 6; every number is written.
      {With(New<ReplayEventProgressChangeEventMessage>(),
            [](auto& m) {
              // Distinct numbers show which member goes to which field: level is 10 01,
              // enterLevelTime 38 07. Fields 5 and 8 are left alone and still go out as zeros.
              m.level = 1;
              m.eventId = 2;
              m.startTime = 3;
              m.enterLevelTime = 7;
              m.league = 9;
            }),
       "0A 04 08 00 10 00 10 01 18 02 20 03 28 00 38 07 40 00 48 09"},
      {Stamped(New<QuestTaskChangeEventMessage>(12, 2.5, 1, 7), 5, 300),
       "0A 05 08 05 10 AC 02 10 0C 1D 00 00 00 00 20 01 28 07 31 00 00 00 00 00 00 04 40"},
      {Stamped(New<SendGiftChangeEventMessage>(std::vector<std::string>{"a", "b"}, 3), 2, 0),
       "0A 04 08 02 10 00 12 01 61 12 01 62 18 03"},
      {Stamped(
           With(New<BuyAndStoreItemChangeEventMessage>(),
                [](auto& m) { m.buyItemChangeEventMessage = New<BuyItemChangeEventMessage>(9); }),
           3, 0),
       "0A 0A 0A 04 08 03 10 00 10 09 18 01"},
      {New<SellItemFromStorageChangeEventMessage>(9), "0A 04 08 00 10 00 10 09 18 01"},
      {New<BuyAllItemsChangeEventMessage>(BuyAllItemsChangeEventSource::CRAFTING),
       "0A 04 08 00 10 00 20 02 28 00"},
      {New<BuyWorldEventResourceChangeEventMessage>(1, 2, 3, 4, 5, true),
       "0A 04 08 00 10 00 10 01 1A 04 08 02 10 03 20 04 28 05 30 01"},
      {Stamped(New<MoveCellChangeEventMessage>(7, 0, 0), 3, 0), "0A 08 0A 04 08 03 10 00 10 07"},
      {New<AddCellChangeEventMessage>(7, 0, 2, 3, 4),
       "0A 08 0A 04 08 00 10 00 10 07 10 00 18 02 20 03 28 04"},
      {New<StartCraftChangeEventMessage>(5, 7), "0A 08 0A 04 08 00 10 00 10 07 10 05"},
      {New<StartCraftChangeEventMessage>(0, 7), "0A 08 0A 04 08 00 10 00 10 07 10 00"},
      {With(New<AddExpansionChangeEventMessage>(), [](auto& m) { m.expansionId = 2; }),
       "10 02 18 00 20 00"},
      {New<PassGateChangeEventMessage>(4, 0, New<GatePassOptionsMessage>()),
       "0A 04 08 00 10 00 10 04 18 00 22 08 08 00 10 00 18 00 20 00"},
      {New<PassGateChangeEventMessage>(4, 6, nullptr), "0A 04 08 00 10 00 10 04 18 06"},
      {New<TapOnCellChangeEventMessage>(UINT64_MAX),
       "0A 11 0A 04 08 00 10 00 10 FF FF FF FF FF FF FF FF FF 01"},
      {New<PlaceWallTileChangeEventMessage>(6, Vector3(2.9f, 0, -0.5f),
                                            CellBoard::WallOrientation::Z),
       "0A 04 08 00 10 00 10 06 18 00 20 02 28 02"},
      {With(New<OrderBoardDiscardTicketChangeEventMessage>(), [](auto& m) { m.nextTicketId = ""; }),
       "10 00 1A 00"},
      {New<OrderBoardDiscardTicketChangeEventMessage>(), "10 00"},
      // Each item, and then each count, is a field of its own.
      {With(New<OrderBoardAddQuantityChangeEventMessage>(),
            [](auto& m) { m.SetChangeEventMessage(New<ChangeEventMessage>()); }),
       "0A 04 08 00 10 00 10 00"},
      {With(New<OrderBoardAddQuantityChangeEventMessage>(),
            [](auto& m) {
              m.SetChangeEventMessage(New<ChangeEventMessage>());
              m.itemList = {5, 7};
              m.countList = {1, 2};
            }),
       "0A 04 08 00 10 00 10 00 18 05 18 07 20 01 20 02"},
      // A completion comes with a header of its own; its loot and hash are one field lower than a
      // partial one's.
      {New<OrderBoardCompleteOrderChangeEventMessage>(), "0A 04 08 00 10 00 10 00"},
      {With(New<OrderBoardCompletePartialOrderChangeEventMessage>(),
            [](auto& m) {
              m.favorAmount = 3;
              m.hash = "h";
            }),
       "0A 04 08 00 10 00 10 00 20 03 32 01 68"},
  });
}

TEST(ChangeEvents, AHeaderAloneNeedsAVersion) {
  auto header = New<ChangeEventMessage>();
  header->time = 300;
  // By itself a header with an untouched version is refused, even with a time set. Nested in an
  // event, the same state is written as 08 00.
  EXPECT_THROW(header->Serialize(), EncodeError);
  header->version = 5;
  // 300 needs two varint bytes: its low seven bits, 44, plus the continuation bit make AC, and 300
  // / 128 leaves 02.
  EXPECT_EQ(ToHex(header->Serialize()), "08 05 10 AC 02");
}

// A file or a peer can hold any event without its data; the header sits a record or two deep in
// some of them, and a reader must learn that it is absent instead of throwing.
TEST(ChangeEvents, AnEventWithoutItsDataHasNoHeaderAndTakesANewOne) {
  // Counts the types that really are events; without the lower bound at the end, a loop that
  // skipped everything would pass.
  int events = 0;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    const Ref<ProtobufMessage> message = type->make();
    const auto event = As<IChangeEvent>(message);
    if (!event) continue;
    ++events;
    message->Deserialize(Bytes());
    SCOPED_TRACE(type->Name());
    // The returned value isn't checked, since null is a valid answer; the point is that looking
    // through a missing inner record doesn't throw.
    EXPECT_NO_THROW(event->GetChangeEventMessage());
  }
  EXPECT_GT(events, 100);

  // This header lives one level down, in the cell record. The setter must put it there and the
  // getter must return the stored object, since the version written through the getter is read
  // back along the direct path.
  auto fertilize = New<FertilizeBuildingChangeEventMessage>();
  fertilize->Deserialize(Bytes());
  fertilize->SetChangeEventMessage(New<ChangeEventMessage>());
  fertilize->GetChangeEventMessage()->version = 3;
  EXPECT_EQ(fertilize->cellChangeEventMessage->changeEventMessage->version, 3u);
}

TEST(ChangeEvents, AListIsASnapshotOfItsEvents) {
  auto settings = New<SoundSettingsMessage>();
  auto list = New<ChangeEventMessageList>(std::vector<Ref<IChangeEvent>>{
      New<SoundSettingsChangeEventMessage>(settings), New<SellCellChangeEventMessage>()});
  // The list encodes its events while it is constructed, so this later change must not show up in
  // messageData.
  settings->isMusicSoundEnabled = true;

  ASSERT_EQ(list->changeEvents.size(), 2u);
  EXPECT_EQ(list->changeEvents[0]->messageType,
            "Tarnix.Core.ChangeEvents.SoundSettingsChangeEventMessage");
  EXPECT_EQ(ToHex(*list->changeEvents[0]->messageData), "0A 04 08 00 10 00 12 04 08 00 10 00");
  // The second event encodes as nothing, yet its data is still written, as a field of length 0.
  EXPECT_TRUE(ToHex(list->Serialize()).ends_with("12 00"));
}

TEST(ChangeEvents, LootTakesTheTimeOfTheEventItWraps) {
  // Version and time both differ from the defaults, so copied and untouched values can be told
  // apart: the loot's own header takes the 300 but keeps version 0.
  auto sale = Stamped(New<SellCellChangeEventMessage>(7), 4, 300);
  auto loot = New<LootChangeEventMessage>(*sale);
  EXPECT_EQ(loot->changeEventMessage->version, 0u);
  EXPECT_EQ(loot->changeEventMessage->time, 300);
  EXPECT_EQ(loot->wrappedChangeEventMessage->messageData, sale->Serialize());

  // A bare event has no header until its cell record comes.
  const Ref<CellBoard::ICellChangeEvent> bare = New<MoveCellChangeEventMessage>();
  EXPECT_FALSE(bare->GetCellChangeEventMessage());
  EXPECT_FALSE(bare->GetChangeEventMessage());
}

// True if handing the event a header compiles. The requires-expression turns a missing setter into
// false instead of a compile error.
template <class Event>
constexpr bool kTakesAHeader =
    requires(Event& event) { event.SetChangeEventMessage(Ref<ChangeEventMessage>()); };

// A purchase put into storage has no header but its buy event's: it is read there and can't be
// handed one, and without its buy event it has none and encodes as nothing.
TEST(ChangeEvents, ABuyAndStoreHasOnlyTheHeaderOfItsPurchase) {
  static_assert(!kTakesAHeader<BuyAndStoreItemChangeEventMessage>);
  // Guards the assertion above: if the setter were renamed, the trait would be false for both
  // types and the first check would prove nothing.
  static_assert(kTakesAHeader<BuyItemChangeEventMessage>);
  auto bare = New<BuyAndStoreItemChangeEventMessage>();
  EXPECT_FALSE(bare->GetChangeEventMessage());
  EXPECT_TRUE(bare->Serialize().empty());

  bare->buyItemChangeEventMessage = New<BuyItemChangeEventMessage>(9);
  EXPECT_EQ(bare->GetChangeEventMessage(), bare->buyItemChangeEventMessage->changeEventMessage);
}

// Fields 2 and 3 each occur twice, and the later one replaces the list. Appending, as protobuf
// does for repeated fields, would give {1, 3} and {2, 4}.
TEST(ChangeEvents, BuyAllItemsReplacesItsLists) {
  auto event = Decode<BuyAllItemsChangeEventMessage>("10 01 18 02 10 03 18 04");
  EXPECT_EQ(event->itemIds, std::vector{3});
  EXPECT_EQ(event->quantities, std::vector{4});
}

}  // namespace
}  // namespace Tarnix
