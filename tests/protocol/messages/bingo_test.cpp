/*
 * Holds the bingo messages to exact bytes and to what their constructors and decoders promise.
 * Messages are built in code or decoded from hex, then compared as bytes, as fields or after a
 * round trip. StartRequest and Report supply the sample round that the start, refund, tournament
 * and completion tests share, so changing a number in either changes the expected bytes in several
 * tests. Expected text uses the spacing of ToHex, with tag, length and value bytes in the order
 * written.
 */
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "protocol/messages/bingo/lobby/visits.gen.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_quantity.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/connection_error_refund.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "protocol/messages/bingo/setup/bet_modes.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "tests/protocol/messages/wire_cases.h"

namespace Tarnix {
namespace {

// Room 1, 4 cards of which 2 daub themselves, bets of 3 and 5, options 5 and 7.
Ref<GenerateAndStartBingoGameMessage> StartRequest() {
  // Each call builds a new request, so a test may clear its requestMessage or set its time without
  // touching another's. The 3 becomes energyBetPerCard and the 5 betModeMultiplier; the tournament
  // tests below rely on both being nonzero.
  return New<GenerateAndStartBingoGameMessage>(1, 4, 2, true, nullptr, nullptr, 3, 5,
                                               std::vector{5, 7}, 8, 9);
}

// The values all differ, so two fields swapped on the way to the wire show up in the bytes. The
// wire order isn't the order here: cardsBingoed, 5, goes as field 6, ahead of userDaubs, 4, as
// field 7, and the rank list's 10 goes before the ball list's 30.
RoundReport Report() {
  return {
      .roomId = 1,
      .rewardedExperience = 2,
      .cardsPlayed = 3,
      .userDaubs = 4,
      .cardsBingoed = 5,
      .boostsUsed = 6,
      .numberBingos = 7,
      .bonusDaubByType = {{8, 9}},
      .bingoByBallCalledCountList = {30},
      .bingoByRankCountList = {10},
      .betModeMultiplier = 11,
      .energyBetPerCard = 12,
  };
}

TEST(BingoMessages, EncodeExactly) {
  // Gives the event's header known values in place of zeros: version 3 goes as 08 03, and time
  // 1000 as 10 E8 07, which makes the header five bytes long.
  const auto stamp = [](auto& event) {
    event.changeEventMessage->version = 3;
    event.changeEventMessage->time = 1000;
  };
  // Plain numbers are written even at zero, while null messages and empty lists are left out,
  // which is why some default messages still have bytes and others none. A negative int is widened
  // to 64 bits before it is written, so -1 takes ten bytes, nine FF and a 01.
  ExpectBytes({
      {With(New<VisitRoomChangeEventMessage>(12), stamp), "0A 05 08 03 10 E8 07 10 0C"},
      {New<VisitRoomChangeEventMessage>(), "10 00"},
      {New<CardsShownPerPageChangeEventMessage>(4), "0A 04 08 00 10 00 10 04"},
      {New<ClaimDailyBonusChangeEventMessage>(), ""},
      {New<MarkTournamentGrandPrizeSeenChangeEventMessage>(), "10 00"},
      {New<MarkFlashTournamentGrandPrizeSeenChangeEventMessage>(), "0A 04 08 00 10 00 10 00"},
      {New<BuyPowerUpPackageChangeEventMessage>(1, "h", OrderedMap<int32_t, int32_t>{{2, 3}},
                                                nullptr),
       "0A 04 08 00 10 00 10 01 1A 01 68 22 04 08 02 10 03"},
      {New<PowerUpUseMessage>(4, 2, 3, true), "08 04 10 03 18 02 20 01"},
      {New<RoomMessage>(),
       "08 00 10 00 48 00 68 00 70 00 90 01 00 B0 01 00 C8 01 00 98 03 00 A8 03 00 A0 06 00"},
      {New<AppUserInfoMessage>(), "10 00 18 00 20 00"},
      {New<BingoUserAchievementsMessage>(), "08 00 10 00 18 00 20 00 58 00 60 00 68 00 70 00"},
      {New<WaitingTipMessage>(), "08 00 25 00 00 00 00"},
      {New<BetModesDataMessage>(), "08 00 10 00 28 00 30 00"},
      // A room's overrides send every number, the nine that mean "not overridden" at -1 included.
      {New<GameTypeOverridesMessage>(),
       "08 00 10 00 18 00 20 00 28 00 30 00 40 00 50 FF FF FF FF FF FF FF FF FF 01 58 00 "
       "60 FF FF FF FF FF FF FF FF FF 01 68 FF FF FF FF FF FF FF FF FF 01 "
       "78 FF FF FF FF FF FF FF FF FF 01 80 01 FF FF FF FF FF FF FF FF FF 01 "
       "90 01 FF FF FF FF FF FF FF FF FF 01 98 01 FF FF FF FF FF FF FF FF FF 01 "
       "A0 01 FF FF FF FF FF FF FF FF FF 01 A8 01 FF FF FF FF FF FF FF FF FF 01 B8 01 00"},
      {With(New<GameOptionCostMessage>(),
            [](auto& m) { m.currencyAmountGroup = New<GameCurrencyAmountGroupMessage>(); }),
       "08 00 10 00 1A 02 10 00"},
      {With(New<EnergyBetPayoutDictionaryMessage>(),
            [](auto& m) {
              // The dictionary doesn't interleave its entries: the keys 1 and 3 go first as a run
              // of field 1, then their values as a run of field 2, matched by position. Floats go
              // as four little-endian bytes, so 2.0f is 00 00 00 40.
              m.data[1] = New<EnergyBetPayoutMessage>();
              m.data[3] = With(New<EnergyBetPayoutMessage>(), [](auto& p) {
                p.unlockThreshold = 4;
                p.betPayoutMultiplier = 2.0f;
              });
            }),
       "08 01 08 03 12 07 10 00 1D 00 00 00 00 12 07 10 04 1D 00 00 00 40"},
      {With(New<SetTournamentUserNameMessage>(""), [](auto& m) { m.requestMessage = nullptr; }),
       "12 00"},
      // The bracket's id is the entry's tournament id, and the cost goes as its group.
      {With(New<EnterFlashTournamentMessage>(7, 9, 1, New<GameCurrencyAmountGroupMessage>()),
            [](auto& m) { m.requestMessage = nullptr; }),
       "10 07 18 09 20 01 2A 02 10 00"},
      {New<EnterBingoTournamentChangeEventMessage>(7, 9, 2, New<GameCurrencyAmountGroupMessage>()),
       "0A 04 08 00 10 00 10 07 18 09 20 02 2A 02 10 00"},
      {New<EnterBingoFlashTournamentChangeEventMessage>(7, 9, 2,
                                                        New<GameCurrencyAmountGroupMessage>()),
       "0A 04 08 00 10 00 10 07 18 09 20 02 2A 02 10 00"},
      {With(StartRequest(), [](auto& m) { m.requestMessage = nullptr; }),
       "10 01 18 04 20 02 28 03 40 05 48 05 48 07 50 08 58 09 60 01 A0 06 01"},
      {New<CompleteBingoGameChangeEventMessage>(Report()),
       "0A 04 08 00 10 00 10 01 18 02 30 05 38 04 40 03 48 06 50 07 5A 04 08 08 10 09 62 00 "
       "68 0A 70 1E 78 0B 90 01 0C 98 01 01 AA 01 00"},
  });
  // Too long to spell out, the default record is held to its length alone, so a default field
  // added or dropped moves the total off 229.
  EXPECT_EQ(New<AppConstantsMessage>()->Serialize().size(), 229u);
}

// The core reads the shared constants through the game's record, which hands on its field 1 as
// it came, or nothing.
TEST(BingoMessages, TheAppConstantsHandOnTheSharedConstantsAsSent) {
  const auto constants = New<AppConstantsMessage>();
  const ISharedConstants& shared = *constants;
  // An absent field 1 reads as null, not as a default record, so readers must check for it.
  EXPECT_EQ(shared.SharedConstants(), nullptr);
  constants->sharedConstants = New<SharedConstantsMessage>();
  EXPECT_EQ(shared.SharedConstants(), constants->sharedConstants);
}

// The field numbers of a record's bytes, in order; every field here is a varint or four bytes.
std::vector<int> FieldNumbers(const Bytes& bytes) {
  // Walks the bytes tag by tag and keeps the number from each tag, stepping over the values, so a
  // repeated field would be listed once per occurrence.
  std::vector<int> numbers;
  // Takes the position by reference and leaves it just past the number read, so the loop below
  // needs no step of its own.
  const auto varint = [&](size_t& at) {
    uint64_t value = 0;
    // Seven bits come from each byte, lowest first, until a byte without its high bit or the end
    // of the input. A0 06 gives 32 + (6 << 7) = 800, and as a tag that is field 100 with wire type
    // 0.
    for (int shift = 0; at < bytes.size(); shift += 7) {
      const uint8_t byte = bytes[at++];
      value |= uint64_t{byte & 0x7Fu} << shift;
      if (!(byte & 0x80)) break;
    }
    return value;
  };
  for (size_t at = 0; at < bytes.size();) {
    const uint64_t tag = varint(at);
    numbers.push_back(static_cast<int>(tag >> 3));
    // Wire type 5 is a fixed four-byte value, here a float.
    if ((tag & 7) == 5) {
      at += 4;
    } else {
      // The value is read just to step past it. A string or nested message would break this: its
      // length would be taken for the value and its contents for tags.
      varint(at);
    }
  }
  return numbers;
}

TEST(BingoMessages, AGameTypeWritesItsValuesAndSkipsNumber32) {
  // Lists the numbers a default game type writes. Field 7, the ball image names, isn't among them
  // because an empty list writes nothing.
  std::vector<int> values = {1, 3, 4, 5, 6, 9, 10, 12, 13, 15, 16, 17, 18, 24, 25, 27, 28, 30, 31};
  for (int number = 33; number <= 57; ++number) {
    if (number != 36 && number != 38 && number != 42 && number != 48 && number != 51 &&
        number != 56)
      values.push_back(number);
  }
  // Checks the list above before it is used: 19 numbers spelled out, and 25 from 33 to 57 less 6
  // skipped.
  ASSERT_EQ(values.size(), 38u);
  const auto empty = New<GameTypeMessage>();
  EXPECT_EQ(empty->cardWidth, 0) << "The server's defaults are the server's, not the record's.";
  EXPECT_EQ(FieldNumbers(empty->Serialize()), values);

  const auto timed = New<GameTypeMessage>();
  timed->secondsPerRelease = 1.5f;
  // 1.5f is 00 00 C0 3F behind tag 2D, field 5. The neighbouring fields 4 and 6 are in the search
  // text so that the match also fixes its place.
  EXPECT_NE(ToHex(timed->Serialize()).find("20 00 2D 00 00 C0 3F 30 00"), std::string::npos);

  // Field 7 comes in two runs with field 1 between them. Both names are kept, so a later run
  // appends here.
  const auto runs = Decode<GameTypeMessage>("3A 01 61 08 06 3A 01 62");
  EXPECT_EQ(runs->ballImageNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(runs->gameTypeId, 6);

  EXPECT_EQ(ToHex(New<SpecialTileListMessage>()->Serialize()), "");
  EXPECT_TRUE(Decode<SpecialTileListMessage>("")->values.empty());
}

TEST(BingoMessages, WhatTheBytesLeaveOutKeepsItsDefault) {
  // A0 01 is the tag of field 20. The one field sent takes 5, and the others keep what the
  // constructor gave them, which is -1 for some and 0 for others; decoding must therefore start
  // from a constructed message, not from zeroed fields.
  auto overrides = Decode<GameTypeOverridesMessage>("A0 01 05");
  EXPECT_EQ(overrides->preGamePowerUpId, 5);
  EXPECT_EQ(overrides->preGamePowerUpLevel, -1);
  EXPECT_EQ(overrides->energyBetPerCardMin, 0);
  const auto empty = Decode<GameTypeOverridesMessage>("");
  for (const auto unset :
       {empty->extraBallsCountForExtraBallsCurrency,
        empty->extraBallsCountForFreePreGameExtraBallsCurrency,
        empty->extraBallsCountForPreGameExtraBallsCurrency,
        empty->extraChestsCountForFreePreGameExtraChestsCurrency,
        empty->extraChestsCountForPreGameExtraChestsCurrency, empty->freePreGamePowerUpId,
        empty->freePreGamePowerUpLevel, empty->preGamePowerUpId, empty->preGamePowerUpLevel}) {
    EXPECT_EQ(unset, -1);
  }
  // The same holds for a flag that starts as true: absent from the bytes, it isn't read as false.
  EXPECT_TRUE(Decode<GenerateAndStartBingoGameMessage>("10 01")->allowFreeRetry);
}

TEST(BingoMessages, AListMessageKeepsItsLastRunWhileAFieldAppends) {
  // Field 9 splits field 1 into the runs 5, 6 and 7. For this list message a new run starts the
  // list afresh, so 5 and 6 are dropped.
  EXPECT_EQ(Decode<VisitedRoomIdListMessage>("08 05 08 06 48 00 08 07")->values, std::vector{7});
  // A list field inside a larger record appends across the same kind of gap. It also takes both
  // encodings: 2A 02 05 06 is the packed pair 5, 6 and 28 07 a single unpacked 7.
  EXPECT_EQ(Decode<RoomMessage>("2A 02 05 06 48 00 28 07")->winPatternIds, (std::vector{5, 6, 7}));
}

TEST(BingoMessages, APackageListSkipsAnEmptyEntryAndAQuantityCopiesApart) {
  const auto lists = New<PowerUpPackageListsMessage>();
  // The null entry leaves no bytes at all, so a reader gets two packages and the third moves up to
  // second place.
  lists->inGamePowerUpPackages = {New<PowerUpPackageMessage>(), nullptr,
                                  New<PowerUpPackageMessage>()};
  ExpectBytes({{lists, "0A 02 08 00 0A 02 08 00"}});

  const auto quantity = New<PowerUpQuantityMessage>(7, 3);
  const Ref<PowerUpQuantityMessage> copy = quantity->Clone();
  copy->quantity = 4;
  // The clone is a separate object, so setting its quantity to 4 leaves the original's at 3.
  EXPECT_NE(copy.Identity(), quantity.Identity());
  EXPECT_EQ(quantity->powerUpId, 7);
  EXPECT_EQ(quantity->quantity, 3);
  EXPECT_EQ(copy->powerUpId, 7);
}

TEST(BingoMessages, TournamentRoundsStartWithoutBets) {
  auto regular = New<GenerateAndStartBingoTournamentGameMessage>(20, 21, 22, StartRequest());
  auto flash = New<GenerateAndStartBingoFlashTournamentGameMessage>(20, 21, 22, 23, StartRequest());

  EXPECT_EQ(regular->requestMessage->method, "generateAndStartBingoTournamentGame");
  EXPECT_EQ(flash->requestMessage->method, "generateAndStartBingoFlashTournamentGame");
  EXPECT_TRUE(regular->requestMessage->IsBlockingCall() && flash->requestMessage->IsBlockingCall());
  EXPECT_EQ(flash->roomId, 0);
  // StartRequest bets 3 and 5, yet the round inside either tournament request has neither. The
  // inner request also keeps its own method name, apart from the outer one's.
  for (const auto& round : {regular->generateGameRequest, flash->generateGameRequest}) {
    EXPECT_EQ(round->requestMessage->method, "generateAndStartBingoGame");
    EXPECT_EQ(round->energyBetPerCard, 0);
    EXPECT_EQ(round->betModeMultiplier, 0);
  }
}

// The full constructors build the round's request from their arguments as its own constructor
// does: the same bytes as the forms that take a built round, and the flash request's own room left
// at 0 while its round carries it. The regular one keeps the bets it is given, which the round's
// start gives as none.
TEST(BingoMessages, TournamentRequestsBuildTheirRoundFromTheirArguments) {
  // The bets are passed as 0 so that the bytes can equal those of the form taking a built round,
  // which clears them.
  const auto regular = New<GenerateAndStartBingoTournamentGameMessage>(
      20, 21, 22, 1, 4, 2, true, nullptr, nullptr, 0, 0, std::vector{5, 7}, 8, 9);
  // The same arguments with bets of 3 and 5, to show that this constructor passes them on
  // unchanged.
  const auto betting = New<GenerateAndStartBingoTournamentGameMessage>(
      20, 21, 22, 1, 4, 2, true, nullptr, nullptr, 3, 5, std::vector{5, 7}, 8, 9);
  EXPECT_EQ(betting->generateGameRequest->energyBetPerCard, 3);
  EXPECT_EQ(betting->generateGameRequest->betModeMultiplier, 5);
  EXPECT_EQ(betting->generateGameRequest->autoDaubCardCount, 2);
  // This constructor takes no bets: the option list follows straight after the two nulls.
  const auto flash = New<GenerateAndStartBingoFlashTournamentGameMessage>(
      20, 21, 22, 23, 1, 4, 2, true, nullptr, nullptr, std::vector{5, 7}, 8, 9);
  EXPECT_EQ(ToHex(regular->Serialize()),
            ToHex(New<GenerateAndStartBingoTournamentGameMessage>(20, 21, 22, StartRequest())
                      ->Serialize()));
  EXPECT_EQ(ToHex(flash->Serialize()), ToHex(New<GenerateAndStartBingoFlashTournamentGameMessage>(
                                                 20, 21, 22, 23, StartRequest())
                                                 ->Serialize()));
  EXPECT_EQ(flash->roomId, 0);
  EXPECT_EQ(flash->generateGameRequest->roomId, 1);
  EXPECT_EQ(regular->generateGameRequest->selectedGameOptions, (std::vector<int32_t>{5, 7}));
}

TEST(BingoMessages, ARefundRepeatsItsRequest) {
  const auto refundOf = [](auto request) {
    // For a tournament request this sets the time on the outer request, and that is the time the
    // refund repeats, as 10 63.
    request->requestMessage->requestTime = 99;
    return BingoGameConnectionErrorRefundChangeEventMessageExtensions::MakeWithMessage(*request);
  };
  // Fields 3 to 5 repeat the room, the cards and the self-daubing cards: 1, 4 and 2. The ids a
  // tournament request leads with go in fields 6 to 10, and those a kind of request lacks stay 0.
  // The flash request's 9, 10, 7, 8 land as 7 and 8 in fields 7 and 8, then 9 and 10 in fields 9
  // and 10.
  ExpectBytes({
      {refundOf(StartRequest()),
       "0A 04 08 00 10 00 10 63 18 01 20 04 28 02 30 00 38 00 40 00 48 00 50 00"},
      {refundOf(New<GenerateAndStartBingoTournamentGameMessage>(6, 7, 8, StartRequest())),
       "0A 04 08 00 10 00 10 63 18 01 20 04 28 02 30 06 38 07 40 08 48 00 50 00"},
      {refundOf(New<GenerateAndStartBingoFlashTournamentGameMessage>(9, 10, 7, 8, StartRequest())),
       "0A 04 08 00 10 00 10 63 18 01 20 04 28 02 30 00 38 07 40 08 48 09 50 0A"},
  });
}

TEST(BingoMessages, ATournamentRoundWrapsTheGameWithoutItsBetMode) {
  auto regular = New<CompleteTournamentRoundChangeEventMessage>(3, 4, 5, 6, 7, Report());
  auto flash = New<CompleteFlashTournamentRoundChangeEventMessage>(3, 4, 5, 6, 7, Report());

  // Given equal arguments, the two kinds differ in type but not in bytes.
  EXPECT_EQ(regular->Serialize(), flash->Serialize());
  // The five numbers follow the wrapped game as fields 3 to 7, each equal to its field number
  // here, so a swapped pair would show.
  EXPECT_TRUE(ToHex(regular->Serialize()).ends_with("18 03 20 04 28 05 30 06 38 07"));
  // The report's multiplier of 11 is dropped, while its energy bet of 12 goes through.
  EXPECT_EQ(regular->completeGameMessage->betModeMultiplier, 0);
  EXPECT_EQ(regular->completeGameMessage->energyBetPerCard, 12);
  // The round and the game within it have separate headers, so stamping one doesn't stamp the
  // other.
  EXPECT_FALSE(regular->GetChangeEventMessage() ==
               regular->completeGameMessage->changeEventMessage);
}

TEST(BingoMessages, ADailyBonusSharesTheAmountsButNotTheGroup) {
  auto group = New<GameCurrencyAmountGroupMessage>(3, 100, true);
  auto event = New<ClaimDailyBonusChangeEventMessage>(*group);
  // The event copied the group's list but points at the same amount objects. The change to 120, 78
  // in hex, therefore reaches the event, while clearing the list doesn't. Code that reuses a group
  // after making an event must not alter its amounts.
  group->currencyAmounts[0]->amount = 120;
  group->currencyAmounts.clear();
  EXPECT_EQ(ToHex(event->reward->Serialize()), "0A 04 08 03 10 78 10 01");
}

// Reads through ForEachPair and not the map, since the map can't show a level twice.
std::vector<std::pair<int, int>> PairsOf(const DailyBonusScheduleMessage& schedule) {
  std::vector<std::pair<int, int>> pairs;
  schedule.ForEachPair([&](int level, int tickets) { pairs.emplace_back(level, tickets); });
  return pairs;
}

// The schedule's readers walk its pairs in the order sent, a level sent twice at each of its
// places, and writing it (as the offline cache does) keeps them so. Other dictionaries are only
// their maps.
TEST(BingoMessages, AScheduleKeepsItsPairsInTheOrderSent) {
  // Built from a map, the schedule writes its levels first and then its tickets, with 200 as C8 01
  // and 300 as AC 02.
  const auto ascending =
      New<DailyBonusScheduleMessage>(OrderedMap<int, int>{{1, 100}, {10, 200}, {20, 300}});
  EXPECT_EQ(ToHex(ascending->Serialize()), "08 01 08 0A 08 14 10 64 10 C8 01 10 AC 02");

  // Levels 1, 5, 1 with 100, 200, 300.
  const Bytes sent = FromHex("08 01 08 05 08 01 10 64 10 C8 01 10 AC 02");
  const auto schedule = ProtobufMessage::Deserialize<DailyBonusScheduleMessage>(sent);
  EXPECT_EQ(PairsOf(*schedule), (std::vector<std::pair<int, int>>{{1, 100}, {5, 200}, {1, 300}}));
  // The map holds level 1 once: it keeps the place of its first appearance and takes the last
  // value sent, 300.
  EXPECT_EQ(schedule->data.Keys(), (std::vector{1, 5}));
  EXPECT_EQ(schedule->data.Values(), (std::vector{300, 200}));
  // The repeated level survives writing because the bytes come from the pairs as sent, not from
  // the map.
  EXPECT_EQ(schedule->Serialize(), sent);
  EXPECT_EQ(
      PairsOf(*ProtobufMessage::Deserialize<DailyBonusScheduleMessage>(schedule->Serialize())),
      PairsOf(*schedule));

  // A key or value without its partner makes no pair.
  EXPECT_EQ(PairsOf(*ProtobufMessage::Deserialize<DailyBonusScheduleMessage>(
                FromHex("08 01 08 05 08 01 10 64 10 C8 01"))),
            (std::vector<std::pair<int, int>>{{1, 100}, {5, 200}}));

  // Once the map is changed otherwise, it stands for the pairs.
  schedule->data[5] = 250;
  // The change to level 5 discards the pairs as sent. The map's two entries take over, so the
  // first 100 for level 1 is gone from both the walk and the bytes.
  EXPECT_EQ(PairsOf(*schedule), (std::vector<std::pair<int, int>>{{1, 300}, {5, 250}}));
  EXPECT_EQ(ToHex(schedule->Serialize()), "08 01 08 05 10 AC 02 10 FA 01");

  // The same bytes read as a plain dictionary lose the repeated level at once, leaving 1 with 300
  // and 5 with 200.
  EXPECT_EQ(ToHex(ProtobufMessage::Deserialize<IntToIntDictionaryMessage>(sent)->Serialize()),
            "08 01 08 05 10 AC 02 10 C8 01");
}

}  // namespace
}  // namespace Tarnix
